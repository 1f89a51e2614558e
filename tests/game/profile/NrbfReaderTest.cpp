// The record reader on its own: a small graph of classes that are not the profile's, with
// nesting the profile never has.
#include "game/profile/NrbfReader.h"

#include <gtest/gtest.h>

#include "game/profile/ProfileTestSupport.h"

namespace {

using game::nrbf::Reader;
using profiletest::Nrbf;

// What ReadGarage keeps of one Car record: the sizes of its wheels in list order, and its n. The
// defaulted comparison lets a test check a whole vector of cars at once.
struct Car {
    std::vector<int32_t> wheels;
    int32_t n = 0;
    friend bool operator==(const Car&, const Car&) = default;
};

// Reads Garage { cars: List<Car> }, Car { wheels: List<Wheel>, n: Int32 }, Wheel { size: Int32 }.
std::vector<Car> ReadGarage(const std::vector<uint8_t>& bytes) {
    // The pushes and pops keep the path that an Error puts before its message, such as
    // Garage.cars[0].wheels[0].size. A push inside a loop needs its own Pop, or the next item's
    // path would grow from the last one's. "Garage" and "cars" stay pushed until the reader goes
    // out of scope.
    Reader r(bytes);
    r.PushMember("Garage");
    auto garage = r.OpenClass(r.RootId(), "Garage", "a garage");
    std::vector<Car> out;
    r.PushMember("cars");
    auto cars = r.OpenObjectList(garage.values[0], "Car");
    // A null list has nothing to walk, and the loop below dereferences cars, so Fail must not come
    // back here.
    if (!cars) r.Fail("no cars");
    for (int32_t i = 0; i < cars->size; ++i) {
        r.PushIndex(i);
        // Values are taken by position in the record's own member list: for a Car, 0 is wheels and
        // 1 is n.
        auto car = r.OpenClass(r.Element(*cars, i, "Car"), "Car", "a car");
        Car c;
        r.PushMember("wheels");
        auto wheels = r.OpenObjectList(car.values[0], "Wheel");
        // A null wheel list skips the loop and leaves the car without wheels, just as an empty
        // list does.
        for (int32_t k = 0; wheels && k < wheels->size; ++k) {
            r.PushIndex(k);
            auto wheel = r.OpenClass(r.Element(*wheels, k, "Wheel"), "Wheel", "a wheel");
            r.PushMember("size");
            c.wheels.push_back(r.Int32(wheel.values[0]));
            r.Pop();
            // Objects are closed innermost first, once nothing more is read from them: the wheel,
            // then its list, then the car, then the cars.
            r.Close(wheel);
            r.Pop();
        }
        if (wheels) r.Close(*wheels);
        r.Pop();
        c.n = r.Int32(car.values[1]);
        r.Close(car);
        out.push_back(c);
        r.Pop();
    }
    r.Close(*cars);
    return out;
}

// Every record inline where it is first used, so the slots of the inner arrays are read in the
// middle of the outer one's.
Nrbf Garage(uint8_t wheelType = Nrbf::kInt32) {
    using N = Nrbf;
    // Wheel 8 and car 5 sit inline in the first slots of their arrays. Wheel 9, car 10, list 11
    // and array 12 come after the root and borrow the descriptions of 8, 5 and 6 where they need
    // one. The cars array has three slots but its list a _size of 2, so the last slot, a null, is
    // not an item.
    N n;
    n.Header()
        .Library()
        .Class(1, "Garage", {N::Sys("cars", N::RecordList("Car"))})
        .ListClass(3, N::RecordList("Car"))
        .ObjectArray(4, 3)
        .Class(5, "Car", {N::Sys("wheels", N::RecordList("Wheel")), N::Prim("n", N::kInt32)})
        .ListClass(6, N::RecordList("Wheel"))
        .ObjectArray(7, 2)
        .Class(8, "Wheel", {N::Prim("size", wheelType)})
        .I32(17)
        .Ref(9)
        .I32(2)
        .I32(2)  // wheels: _size, _version
        .I32(1)  // n
        .Ref(10)
        .Null()
        .I32(2)
        .I32(2)  // cars: _size, _version
        .ClassWithId(9, 8)
        .I32(18)
        .ClassWithId(10, 5)
        .Ref(11)
        .I32(2)
        .ClassWithId(11, 6)
        .Ref(12)
        .I32(0)
        .I32(0)
        .ObjectArray(12, 0)
        .End();
    return n;
}

TEST(NrbfReader, ReadsNestedInlineRecordsInOrder) {
    std::vector<Car> cars;
    try {
        cars = ReadGarage(Garage().b);
    } catch (const game::nrbf::Error& e) {
        FAIL() << e.message;
    }
    // 17 is the inline wheel and 18 is wheel 9, read from behind the root. The second car has the
    // empty list 11 and n = 2.
    EXPECT_EQ(cars, (std::vector<Car>{{{17, 18}, 1}, {{}, 2}}));
}

TEST(NrbfReader, NamesWhereTheWalkFailed) {
    try {
        // A Single takes four bytes as an Int32 does, so the stream keeps its shape and only the
        // declared type of size differs. The walk gets as far as the first wheel before it fails.
        ReadGarage(Garage(Nrbf::kSingle).b);
        FAIL() << "a Single was read as an Int32";
    } catch (const game::nrbf::Error& e) {
        EXPECT_EQ(e.message, "Garage.cars[0].wheels[0].size: expected an Int32");
    }
}

TEST(NrbfReader, MatchesMembersByName) {
    // X has no members, as MatchMember is handed the names directly. The record only gives the
    // reader a stream to open, and the push gives the messages their "X".
    std::vector<uint8_t> bytes = Nrbf().Header().Library().Class(1, "X", {}).End().b;
    Reader r(bytes);
    r.PushMember("X");
    const std::string_view names[] = {"a", "b", "c"};
    // Runs parallel to names: the entry at 1 is a second spelling of "b", so it must map to field
    // 1.
    const std::string_view others[] = {"", "<b>k__BackingField", ""};
    struct Case {
        std::vector<std::string_view> members;
        std::vector<size_t> fields;
        const char* error;
    };
    std::vector<Case> cases = {
        {{"a", "b", "c"}, {0, 1, 2}, nullptr},
        {{"c", "a"}, {2, 0}, nullptr},
        {{"<b>k__BackingField", "a"}, {1, 0}, nullptr},
        {{"a", "d"}, {}, "X: unknown member"},
        {{"b", "a", "b"}, {}, "X: member appears twice"},
    };
    for (const auto& c : cases) {
        // Carries the fields already taken from one call to the next, so it starts afresh for each
        // case. In {"b", "a", "b"} it is what makes the third call fail.
        uint64_t seen = 0;
        std::vector<size_t> fields;
        try {
            for (size_t i = 0; i < c.members.size(); ++i)
                fields.push_back(r.MatchMember(c.members[i], i, names, others, seen));
            EXPECT_FALSE(c.error) << "accepted " << c.members.size() << " members";
            EXPECT_EQ(fields, c.fields);
        } catch (const game::nrbf::Error& e) {
            // Checked before the comparison below, which must not be given a null string.
            ASSERT_TRUE(c.error) << e.message;
            EXPECT_EQ(e.message, c.error);
        }
    }
}

// The same through a class record, where members in the usual order skip the search: one
// there must still count as seen when a search has already taken its name, and a name that
// differs from the usual one in its first or last byte only is not it.
TEST(NrbfReader, MapsAClassRecordsMembers) {
    static constexpr std::string_view kNames[] = {"a", "wheel", "gearbox_ratio"};
    static constexpr std::string_view kOthers[] = {"", "<wheel>k__BackingField", ""};
    struct Case {
        std::vector<std::string> members;
        std::vector<uint8_t> fields;
        const char* error;
    };
    // In {"wheel", "wheel"} the first is out of place and found by search, the second stands at
    // its usual position 1. {"a", "a"} is the reverse: the first is in place and the second is
    // searched for. Both must be refused, and here the path ends in the member's name, unlike
    // MatchMember's bare "X".
    const std::vector<Case> cases = {
        {{"a", "wheel", "gearbox_ratio"}, {0, 1, 2}, nullptr},
        {{"gearbox_ratio", "a", "wheel"}, {2, 0, 1}, nullptr},
        {{"<wheel>k__BackingField", "a"}, {1, 0}, nullptr},
        {{"wheel", "wheel"}, {}, "X.wheel: member appears twice"},
        {{"a", "a"}, {}, "X.a: member appears twice"},
        {{"a", "d"}, {}, "X.d: unknown member"},
        {{"a", "Wheel"}, {}, "X.Wheel: unknown member"},
        {{"a", "wheeL"}, {}, "X.wheeL: unknown member"},
        {{"a", "wheel", "Gearbox_ratio"}, {}, "X.Gearbox_ratio: unknown member"},
        {{"a", "wheel", "gearbox_ratiO"}, {}, "X.gearbox_ratiO: unknown member"},
    };
    for (const auto& c : cases) {
        std::vector<Nrbf::Member> members;
        for (const auto& m : c.members) members.push_back(Nrbf::Prim(m, Nrbf::kInt32));
        Nrbf n;
        n.Header().Library().Class(1, "X", members);
        // The record declares an Int32 for each member, so a value must follow for each or the
        // stream would end short.
        for (size_t i = 0; i < c.members.size(); ++i) n.I32(static_cast<int32_t>(i));
        n.End();
        Reader r(n.b);
        r.PushMember("X");
        try {
            auto o = r.OpenClass(r.RootId(), "X", "an X");
            auto fields = r.MemberFields(o, kNames, kOthers);
            EXPECT_FALSE(c.error) << "accepted " << c.members.size() << " members";
            EXPECT_EQ(std::vector<uint8_t>(fields.begin(), fields.end()), c.fields);
        } catch (const game::nrbf::Error& e) {
            ASSERT_TRUE(c.error) << e.message;
            EXPECT_EQ(e.message, c.error);
        }
    }
}

TEST(NrbfReader, RefusesAWalkThatComesBackToWhereItIs) {
    using N = Nrbf;
    // The only car of the list is the garage itself.
    auto bytes = N().Header()
                     .Library()
                     .Class(1, "Garage", {N::Sys("cars", N::RecordList("Car"))})
                     .ListClass(3, N::RecordList("Car"))
                     .ObjectArray(4, 1)
                     .Ref(3)
                     .I32(1)
                     .I32(1)
                     .End()
                     .b;
    try {
        ReadGarage(bytes);
        FAIL() << "a cycle was walked";
    } catch (const game::nrbf::Error& e) {
        // Slot 0 points to object 3, the list whose items are being read and which is still open.
        // The walk stops at the reference, so the message tells of the cycle and not of a wrong
        // class.
        EXPECT_EQ(e.message, "Garage.cars[0]: object 3 refers back to itself");
    }
}

}  // namespace
