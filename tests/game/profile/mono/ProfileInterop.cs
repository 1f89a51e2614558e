// Stand-in for the game's own assembly: the profile classes with the same names, members and
// member order as the game, serialised by the runtime's own object-graph serializer. The test
// compiles this into DrivingSchool.exe so its library name is the one our encoder writes.
//
//   mono DrivingSchool.exe write FILE   writes the sample profile the C++ test expects
//   mono DrivingSchool.exe read FILE    reads a profile and prints every field, one per line
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class PlayerData {
    public bool isFirstTime;
    public string NumarInmatriculare;
    public List<int> IdUnlockedCars;
    public List<OwnedCar> OwnedCars;
    public List<HomeHouses> OwnedHouses;
    public List<int> RewardedForID;
    public List<int> OwnedLevels;
    public int loadedUnlockVehicleAds;
    public int unlockVehDay;
    public int loadedDailyRewards;
    public int dailyRewardDay;
    public int daysPlayed;
    public int dayUntilCollected;
    public DateTime gameTime;
    public int level;
    public int races;
    public int experience;
    public int cash;
    public int dragPoints;
    public DateTime carBuyingCoolDown;
    public List<CooldownCar> cooldownCars;
    public int lastRaceId;
}

[Serializable]
public class OwnedCar {
    public int Id;
    public List<int> IdOptiuniDeTuning;
    public int IdJante;
    public float FuelAmount;
}

[Serializable]
public class CooldownCar {
    public int CarId { get; set; }
    public DateTime date { get; set; }
}

[Serializable]
public class HomeHouses {
    public int Id;
    public int sceneIndex;
    public bool isSetHome;
}

public static class Program {
    static List<int> Ints(params int[] values) {
        var list = new List<int>();
        foreach (var v in values) list.Add(v);
        return list;
    }

    // Must match MonoSample() in ProfileMonoTest.cpp.
    static PlayerData Sample() {
        var p = new PlayerData();
        p.isFirstTime = true;
        p.NumarInmatriculare = "B 123 ABC";
        p.IdUnlockedCars = Ints(3, 1, 4, 1, 5);
        p.OwnedCars = new List<OwnedCar>();
        var car = new OwnedCar();
        car.Id = 7;
        car.IdOptiuniDeTuning = Ints(11, 12);
        car.IdJante = 2;
        car.FuelAmount = 37.5f;
        p.OwnedCars.Add(car);
        var car2 = new OwnedCar();
        car2.Id = 9;
        car2.IdOptiuniDeTuning = new List<int>();
        car2.IdJante = 0;
        car2.FuelAmount = -0.25f;
        p.OwnedCars.Add(car2);
        p.OwnedHouses = new List<HomeHouses>();
        p.OwnedHouses.Add(new HomeHouses { Id = 1, sceneIndex = 2, isSetHome = true });
        p.OwnedHouses.Add(new HomeHouses { Id = 1, sceneIndex = 6, isSetHome = false });
        p.RewardedForID = Ints(0, 3);
        p.OwnedLevels = null;
        p.loadedUnlockVehicleAds = -5;
        p.unlockVehDay = 6;
        p.loadedDailyRewards = 7;
        p.dailyRewardDay = 8;
        p.daysPlayed = 9;
        p.dayUntilCollected = 10;
        p.gameTime = new DateTime(2024, 2, 29, 13, 45, 10, DateTimeKind.Utc);
        p.level = 11;
        p.races = 12;
        p.experience = 4500;
        p.cash = 2147483647;
        p.dragPoints = -2147483648;
        p.carBuyingCoolDown = new DateTime(1, 1, 1, 0, 0, 0, DateTimeKind.Unspecified);
        p.cooldownCars = new List<CooldownCar>();
        p.cooldownCars.Add(new CooldownCar { CarId = 7, date = new DateTime(2025, 12, 24, 18, 30, 0, DateTimeKind.Local) });
        p.lastRaceId = 13;
        return p;
    }

    static string Date(DateTime d) {
        return d.Ticks.ToString(CultureInfo.InvariantCulture) + " " + d.Kind;
    }

    static string Ints(List<int> list) {
        if (list == null) return "null";
        return "[" + string.Join(",", list) + "]";
    }

    static void Print(PlayerData p, TextWriter o) {
        o.WriteLine("isFirstTime=" + p.isFirstTime);
        o.WriteLine("NumarInmatriculare=" + (p.NumarInmatriculare == null ? "null" : "'" + p.NumarInmatriculare + "'"));
        o.WriteLine("IdUnlockedCars=" + Ints(p.IdUnlockedCars));
        if (p.OwnedCars == null) o.WriteLine("OwnedCars=null");
        else {
            o.WriteLine("OwnedCars.Count=" + p.OwnedCars.Count);
            foreach (var c in p.OwnedCars)
                o.WriteLine("OwnedCar Id=" + c.Id + " IdOptiuniDeTuning=" + Ints(c.IdOptiuniDeTuning) +
                            " IdJante=" + c.IdJante + " FuelAmount=" + c.FuelAmount.ToString("R", CultureInfo.InvariantCulture));
        }
        if (p.OwnedHouses == null) o.WriteLine("OwnedHouses=null");
        else {
            o.WriteLine("OwnedHouses.Count=" + p.OwnedHouses.Count);
            foreach (var h in p.OwnedHouses)
                o.WriteLine("HomeHouses Id=" + h.Id + " sceneIndex=" + h.sceneIndex + " isSetHome=" + h.isSetHome);
        }
        o.WriteLine("RewardedForID=" + Ints(p.RewardedForID));
        o.WriteLine("OwnedLevels=" + Ints(p.OwnedLevels));
        o.WriteLine("loadedUnlockVehicleAds=" + p.loadedUnlockVehicleAds);
        o.WriteLine("unlockVehDay=" + p.unlockVehDay);
        o.WriteLine("loadedDailyRewards=" + p.loadedDailyRewards);
        o.WriteLine("dailyRewardDay=" + p.dailyRewardDay);
        o.WriteLine("daysPlayed=" + p.daysPlayed);
        o.WriteLine("dayUntilCollected=" + p.dayUntilCollected);
        o.WriteLine("gameTime=" + Date(p.gameTime));
        o.WriteLine("level=" + p.level);
        o.WriteLine("races=" + p.races);
        o.WriteLine("experience=" + p.experience);
        o.WriteLine("cash=" + p.cash);
        o.WriteLine("dragPoints=" + p.dragPoints);
        o.WriteLine("carBuyingCoolDown=" + Date(p.carBuyingCoolDown));
        if (p.cooldownCars == null) o.WriteLine("cooldownCars=null");
        else {
            o.WriteLine("cooldownCars.Count=" + p.cooldownCars.Count);
            foreach (var c in p.cooldownCars)
                o.WriteLine("CooldownCar CarId=" + c.CarId + " date=" + Date(c.date));
        }
        o.WriteLine("lastRaceId=" + p.lastRaceId);
    }

    public static int Main(string[] args) {
        if (args.Length != 2) {
            Console.Error.WriteLine("usage: DrivingSchool.exe write|read FILE");
            return 2;
        }
        var formatter = new BinaryFormatter();
        if (args[0] == "write") {
            using (var f = File.Create(args[1])) formatter.Serialize(f, Sample());
            return 0;
        }
        if (args[0] == "read") {
            PlayerData p;
            using (var f = File.OpenRead(args[1])) p = (PlayerData)formatter.Deserialize(f);
            Print(p, Console.Out);
            return 0;
        }
        Console.Error.WriteLine("unknown command " + args[0]);
        return 2;
    }
}
