// The one-pass reader in front of the checking reader: it must take every profile in the usual
// layout, and whatever it takes must come out as the checking reader alone would have it; the
// rest it leaves to the checking reader.
#include "game/profile/OnePassDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <type_traits>

#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileTestSupport.h"

namespace {

using namespace profiletest;
using game::DecodeProfile;
using game::DecodeProfileChecked;
using game::EncodeProfile;

// Seeds whose names start with valid_ must be taken by the one-pass reader. The others need only
// come out the same on both paths.
const std::filesystem::path kCorpus =
    std::filesystem::path(DS_SOURCE_DIR) / "fuzz/corpus/profile_decoder";

struct Sample {
    const char* name;
    PlayerData profile;
};

// The order matters: the test of damaged profiles picks the entries at 2 and 3 and the last one by
// position.
std::vector<Sample> Samples() {
    std::vector<Sample> samples;
    samples.push_back({"all null and zero", PlayerData{}});
    PlayerData firstTime = game::FirstTimeProfile();
    game::FillMissingLists(firstTime);
    samples.push_back({"first time with its lists", firstTime});
    samples.push_back({"mono sample", MonoSample()});
    samples.push_back({"typical", TypicalProfile()});
    // By ListCapacity's growth, 4 items fill their array exactly, while 1 and 5 leave three free
    // slots. 513 leaves 511 of 1024, more than a one-byte count of nulls can hold.
    for (int n : {1, 4, 5, 513}) {
        PlayerData p = TypicalProfile();
        p.IdUnlockedCars = std::vector<int32_t>(static_cast<size_t>(n), n);
        p.OwnedCars = std::vector<OwnedCar>(static_cast<size_t>(n),
                                            OwnedCar{n, std::vector<int32_t>{n, 2}, -n, 0.5f});
        p.OwnedHouses = std::vector<HomeHouses>(static_cast<size_t>(n), HomeHouses{n, 2, true});
        p.cooldownCars = std::vector<CooldownCar>(static_cast<size_t>(n),
                                                  CooldownCar{n, Date(n, engine::DateKind::Local)});
        samples.push_back({"lists of one size", p});
    }
    {
        // Every list empty, so lists share their empty arrays, some after the array was read.
        PlayerData p;
        // An empty list is not a null one: the members are set, so lists with no items have to be
        // written and read back as such. The default profile in the first sample covers the nulls.
        p.IdUnlockedCars = p.RewardedForID = p.OwnedLevels = std::vector<int32_t>{};
        p.OwnedCars = std::vector<OwnedCar>{{1, std::vector<int32_t>{}, 0, 1.0f}};
        p.OwnedHouses = std::vector<HomeHouses>{};
        p.cooldownCars = std::vector<CooldownCar>{};
        samples.push_back({"empty lists sharing arrays", p});
    }
    return samples;
}

// Whether `bytes` decode the same through the decoder as through the checking reader alone:
// the same profile (compared as bytes: a NaN never equals itself) or the same error.
::testing::AssertionResult SameAsChecked(std::span<const uint8_t> bytes) {
    auto result = DecodeProfile(bytes);
    auto checked = DecodeProfileChecked(bytes);
    // The error texts must match too, so a damaged profile that the one-pass reader gives up on
    // has to be reported in the checking reader's own words. Past this point both have a profile
    // or neither has.
    if (result.ok() != checked.ok() || result.error != checked.error)
        return ::testing::AssertionFailure()
               << "decoder: " << (result.ok() ? "a profile" : result.error)
               << "; checking reader: " << (checked.ok() ? "a profile" : checked.error);
    if (result.ok() && EncodeProfile(*result.profile) != EncodeProfile(*checked.profile))
        return ::testing::AssertionFailure() << "the two profiles differ";
    return ::testing::AssertionSuccess();
}

TEST(OnePassDecoder, TakesEveryProfileInTheUsualLayout) {
    auto samples = Samples();
    auto golden =
        ReadBytes(std::filesystem::path(DS_SOURCE_DIR) / "tests/game/profile/data/mono_sample.bin");
    ASSERT_FALSE(golden.empty());
    struct Input {
        const char* name;
        std::vector<uint8_t> bytes;
        PlayerData expected;
    };
    // The same profile is tried twice, once in the bytes of the runtime's file and once, through
    // the samples, in those of our encoder.
    std::vector<Input> inputs = {{"the runtime's own file", golden, MonoSample()}};
    for (const auto& s : samples) inputs.push_back({s.name, EncodeProfile(s.profile), s.profile});
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.name);
        PlayerData out;
        // Calls the one-pass reader directly. Through DecodeProfile a refusal would go unseen, as
        // the checking reader would then read the profile and the result would be right all the
        // same.
        ASSERT_TRUE(game::DecodeUsualProfile(in.bytes, game::kMaxDecodedProfileBytes, out));
        EXPECT_EQ(out, in.expected);
    }
    // The fuzzer's valid seeds come from our encoder and the runtime's serializer too.
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        if (!entry.path().filename().string().starts_with("valid_")) continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++seeds;
        auto bytes = ReadBytes(entry.path());
        PlayerData out;
        ASSERT_TRUE(game::DecodeUsualProfile(bytes, game::kMaxDecodedProfileBytes, out));
        auto checked = DecodeProfileChecked(bytes);
        ASSERT_TRUE(checked.ok()) << checked.error;
        // No expected profile is at hand for a seed, so the checking reader supplies it, and the
        // two are compared as encoded bytes, which also works for a NaN.
        EXPECT_EQ(EncodeProfile(out), EncodeProfile(*checked.profile));
    }
    // Without a single valid_ seed the loop would pass without having tested anything.
    EXPECT_GT(seeds, 0);
}

// The fuzzer's seeds, and every cut and every damaged byte of profiles in the usual layout: the
// one-pass reader must decline whatever the checking reader refuses, and take nothing it would
// read otherwise.
TEST(OnePassDecoder, DecodesDamagedProfilesAsTheCheckingReaderDoes) {
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_TRUE(SameAsChecked(ReadBytes(entry.path())));
    }
    // Each call of Samples builds a new vector that is gone once this list is made, but the list
    // holds copies of the entries. They are the mono sample, the typical profile and the one with
    // empty lists.
    for (const auto& s : {Samples()[2], Samples()[3], Samples().back()}) {
        SCOPED_TRACE(s.name);
        auto bytes = EncodeProfile(s.profile);
        // Runs from no bytes at all to all but the last, so no input in this loop is a whole
        // profile.
        for (size_t n = 0; n < bytes.size(); ++n)
            ASSERT_TRUE(SameAsChecked(std::span(bytes.data(), n))) << "first " << n << " bytes";
        // Flipped bits, and record codes and small numbers written over each byte.
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Changes 0 to 2 flip the lowest bit, the highest bit or all eight, so they always
            // alter the byte. Changes 3 to 7 write kValues[0] to kValues[4], which may equal what
            // was there and then leave the profile whole. That is fine, since the check is for
            // sameness and not for failure.
            for (int change = 0; change < 8; ++change) {
                auto copy = bytes;
                static constexpr uint8_t kMasks[] = {0x01, 0x80, 0xFF};
                static constexpr uint8_t kValues[] = {0x00, 0x02, 0x09, 0x0A, 0x0D};
                if (change < 3)
                    copy[i] ^= kMasks[change];
                else
                    copy[i] = kValues[change - 3];
                // Stops at the first difference. One misread rule could otherwise fail at
                // thousands of positions.
                ASSERT_TRUE(SameAsChecked(copy)) << "byte " << i << ", change " << change;
            }
        }
    }
}

// A profile in the usual layout written by hand, so that one rule at a time can be broken in
// what the one-pass reader reads: every member zero or null but those `values` writes, then
// `objects` (the objects they refer to).
using Write = std::function<void(Nrbf&)>;
// The keys of `values` are member names as they stand in the file. A function found there must
// write exactly one value of its member's type, or all that follows is read out of step. The root
// is object 1, and the cases number their own objects from 3.
std::vector<uint8_t> UsualProfile(const std::map<std::string, Write>& values,
                                  const Write& objects) {
    using N = Nrbf;
    std::vector<N::Member> members;
    // Takes names and order from the schema, so the record follows PlayerData when that changes.
    // The last branch expects an optional vector of records: T::value_type is the vector and its
    // value_type the record. A member of some other type, a float for instance, does not compile
    // there and needs a branch of its own.
    game::schema::ForEachMember<PlayerData>([&](const auto& m) {
        using T = typename std::remove_cvref_t<decltype(m)>::Type;
        std::string name(m.FileName());
        if constexpr (std::is_same_v<T, bool>)
            members.push_back(N::Prim(name, N::kBool));
        else if constexpr (std::is_same_v<T, int32_t>)
            members.push_back(N::Prim(name, N::kInt32));
        else if constexpr (std::is_same_v<T, engine::DateTime>)
            members.push_back(N::Prim(name, N::kDateTime));
        else if constexpr (std::is_same_v<T, game::Text>)
            members.push_back(N::Text(name));
        else if constexpr (std::is_same_v<T, game::IntList>)
            members.push_back(N::Sys(name, N::kIntList));
        else
            members.push_back(N::Sys(
                name, N::RecordList(std::string(
                          game::schema::Record<typename T::value_type::value_type>::kClassName))));
    });
    N n;
    n.Header().Library().Class(1, "PlayerData", members);
    // A member with binaryType 0 is a primitive and cannot be null, so it gets zero bytes to its
    // full width: 1 for a bool, 4 for an Int32, 8 for a DateTime. The rest take a null record.
    for (const auto& m : members) {
        if (auto it = values.find(m.name); it != values.end())
            it->second(n);
        else if (m.binaryType != 0)
            n.Null();
        else
            for (int k = m.primitive == N::kBool ? 1 : m.primitive == N::kInt32 ? 4 : 8; k > 0; --k)
                n.U8(0);
    }
    // Comes after the root's last member, so what `values` refers to is always met as a forward
    // reference.
    objects(n);
    return n.End().b;
}

// What the one-pass reader reaches and must refuse, as the checking reader does.
TEST(OnePassDecoder, RefusesBrokenRulesAsTheCheckingReaderDoes) {
    using N = Nrbf;
    // Sends OwnedCars to object 3, so the cases that use it must define their list under that id,
    // as carList does.
    const std::map<std::string, Write> cars = {{"OwnedCars", [](N& n) { n.Ref(3); }}};
    // Writes list 3 and the head of its array 4. `size` is what the list claims to hold and
    // `length` the slots the array has, kept apart so that they can disagree. The caller must go
    // on with exactly `length` slots.
    auto carList = [](N& n, int32_t size, int32_t length, const std::string& element = "OwnedCar") {
        n.Class(3, N::RecordList(element), N::ListMembers(element), 0)
            .Ref(4)
            .I32(size)
            .I32(size)
            .ObjectArray(4, length);
    };
    // Writes a car with its full class description, so a second car in the same stream uses
    // ClassWithId and gives only values. The two zeros at the end are IdJante and FuelAmount; a
    // Single of zero is the same four bytes as an Int32 of zero.
    auto car = [](
                   N& n, int32_t id, int32_t carId, const Write& tuning = [](N& t) { t.Null(); }) {
        n.Class(id, "OwnedCar",
                {N::Prim("Id", N::kInt32), N::Sys("IdOptiuniDeTuning", N::kIntList),
                 N::Prim("IdJante", N::kInt32), N::Prim("FuelAmount", N::kSingle)})
            .I32(carId);
        tuning(n);
        n.I32(0).I32(0);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;  // null: both readers take it
    };
    std::vector<Case> cases;
    cases.push_back({"two cars, as written",
                     UsualProfile(cars,
                                  [&](N& n) {
                                      // Four slots for two cars: two references and a run of two
                                      // nulls for the free ones. Car 6 borrows the description of
                                      // car 5 and adds Id 8, no tuning and two zeros. The broken
                                      // cases below are variations on this one.
                                      carList(n, 2, 4);
                                      n.Ref(5).Ref(6).Nulls(2);
                                      car(n, 5, 7);
                                      n.ClassWithId(6, 5).I32(8).Null().I32(0).I32(0);
                                  }),
                     nullptr});
    cases.push_back({"a null car inside the list",
                     UsualProfile(cars,
                                  [&](N& n) {
                                      // Size and length are both 2, so the null stands in a slot
                                      // that counts as an item. Nulls are allowed only behind the
                                      // list's size.
                                      carList(n, 2, 2);
                                      n.Null().Ref(5);
                                      car(n, 5, 7);
                                  }),
                     "OwnedCars[0]: null entry"});
    cases.push_back({"a list longer than its array",
                     UsualProfile(cars,
                                  [&](N& n) {
                                      // The list claims a third car that its array has no slot
                                      // for. Both cars are whole, so the size is the only thing
                                      // wrong.
                                      carList(n, 3, 2);
                                      n.Ref(5).Ref(6);
                                      car(n, 5, 7);
                                      n.ClassWithId(6, 5).I32(8).Null().I32(0).I32(0);
                                  }),
                     "list size 3 does not fit"});
    cases.push_back({"a negative list size", UsualProfile(cars, [&](N& n) { carList(n, -1, 0); }),
                     "list size -1 does not fit"});
    cases.push_back({"a house where a car belongs",
                     UsualProfile(cars,
                                  [&](N& n) {
                                      carList(n, 1, 1);
                                      n.Ref(5);
                                      // The house is complete and has values for each member it
                                      // declares, so it can be refused only for its class.
                                      n.Class(5, "HomeHouses",
                                              {N::Prim("Id", N::kInt32),
                                               N::Prim("sceneIndex", N::kInt32),
                                               N::Prim("isSetHome", N::kBool)})
                                          .I32(1)
                                          .I32(2)
                                          .U8(1);
                                  }),
                     "OwnedCars[0]: expected a car (OwnedCar), found HomeHouses"});
    // The list is empty, so no car gives the mistake away: it has to be seen in the class name of
    // the list itself.
    cases.push_back({"a list of cooldowns where the cars belong",
                     UsualProfile(cars, [&](N& n) { carList(n, 0, 0, "CooldownCar"); }),
                     "expected a list of OwnedCar, found a list of CooldownCar"});
    cases.push_back({"a reference to a missing car",
                     UsualProfile(cars,
                                  [&](N& n) {
                                      carList(n, 1, 1);
                                      n.Ref(5);
                                  }),
                     "OwnedCars[0]: reference to object 5, which is not in the file"});
    cases.push_back({"a car defined twice",
                     UsualProfile(cars,
                                  [&](N& n) {
                                      carList(n, 1, 1);
                                      n.Ref(5);
                                      car(n, 5, 7);
                                      // Both records are whole cars and the slot could be filled
                                      // from either, so the second must be refused for its id
                                      // alone.
                                      n.ClassWithId(5, 5).I32(8).Null().I32(0).I32(0);
                                  }),
                     "object id 5 is defined twice"});
    // The tuning points back to list 3, which is still being read. The expected text ends after
    // the path, so the test fixes where the walk fails and leaves the reason open.
    cases.push_back({"a car whose tuning is the car list",
                     UsualProfile(cars,
                                  [&](N& n) {
                                      carList(n, 1, 1);
                                      n.Ref(5);
                                      car(n, 5, 7, [](N& t) { t.Ref(3); });
                                  }),
                     "OwnedCars[0].IdOptiuniDeTuning: "});
    // One tick past the last valid one, the smallest step that breaks the rule.
    cases.push_back(
        {"a date beyond the year 9999",
         UsualProfile({{"gameTime", [](N& n) { n.U64(engine::DateTime::kMaxTicks + 1); }}},
                      [](N&) {}),
         "PlayerData.gameTime: date out of range"});
    // C0 AF spells "/" (0x2F) in two bytes. UTF-8 allows only the shortest form, so 0xC0 can never
    // begin a character, though the lead and continuation bits look right.
    cases.push_back(
        {"text that is not UTF-8",
         UsualProfile({{"NumarInmatriculare", [](N& n) { n.String(3, "\xC0\xAF"); }}}, [](N&) {}),
         "PlayerData.NumarInmatriculare: text is not valid UTF-8"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData out;
        // A refusal here only means that the one-pass reader did not take the profile, so `out` is
        // looked at only in the cases without an error. The message comes from DecodeProfile
        // below.
        EXPECT_EQ(game::DecodeUsualProfile(c.bytes, game::kMaxDecodedProfileBytes, out), !c.error);
        auto result = DecodeProfile(c.bytes);
        if (c.error) {
            ASSERT_FALSE(result.ok());
            // Looks for a part of the message, as some cases give only the end of a path or the
            // reason.
            EXPECT_NE(result.error.find(c.error), std::string::npos) << "error: " << result.error;
        } else {
            ASSERT_TRUE(result.ok()) << result.error;
            EXPECT_EQ(out, *result.profile);
        }
        EXPECT_TRUE(SameAsChecked(c.bytes));
    }
}

// Other valid layouts go to the checking reader, which reads them in full.
TEST(OnePassDecoder, LeavesOtherLayoutsToTheCheckingReader) {
    using N = Nrbf;
    auto carList = [](N& n, int32_t listId, int32_t arrayId, int32_t size) {
        n.ListClass(listId, N::RecordList("OwnedCar")).Ref(arrayId).I32(size).I32(size);
    };
    // Declares a single member where the usual car has four, and the PlayerData records below name
    // only OwnedCars. The checking reader accepts records that leave members out.
    auto car = [](N& n, int32_t id, int32_t carId) {
        n.Class(id, "OwnedCar", {N::Prim("Id", N::kInt32)}).I32(carId);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int32_t> carIds;  // what the checking reader reads
    };
    std::vector<Case> cases;
    {
        // One car in two slots: both slots hold it.
        N n;
        n.Header().Library().Class(1, "PlayerData",
                                   {N::Sys("OwnedCars", N::RecordList("OwnedCar"))});
        n.Ref(3);
        carList(n, 3, 4, 2);
        // Both slots refer to object 5, which is written once. The list must still come out with
        // two cars, each with Id 8.
        n.ObjectArray(4, 2).Ref(5).Ref(5);
        car(n, 5, 8);
        cases.push_back({"a car shared by two slots", n.End().b, {8, 8}});
    }
    {
        // The car comes before the list that holds it.
        N n;
        n.Header().Library().Class(1, "PlayerData",
                                   {N::Sys("OwnedCars", N::RecordList("OwnedCar"))});
        // The root refers ahead to list 3, but car 5 comes first in the stream, before anything
        // has referred to it.
        n.Ref(3);
        car(n, 5, 6);
        carList(n, 3, 4, 1);
        n.ObjectArray(4, 1).Ref(5);
        cases.push_back({"a car before its list", n.End().b, {6}});
    }
    {
        // Slots past the list's size may hold objects; they are not the list's.
        N n;
        n.Header().Library().Class(1, "PlayerData",
                                   {N::Sys("OwnedCars", N::RecordList("OwnedCar"))});
        n.Ref(3);
        carList(n, 3, 4, 1);
        // The array has two slots and the list a size of 1, so car 6 with its Id 2 must be left
        // out while its record is still read past.
        n.ObjectArray(4, 2).Ref(5).Ref(6);
        car(n, 5, 1);
        n.ClassWithId(6, 5).I32(2);
        cases.push_back({"an object past the list's size", n.End().b, {1}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData out;
        // Here false is no error: DecodeProfile must then succeed on the same bytes by way of the
        // checking reader.
        EXPECT_FALSE(game::DecodeUsualProfile(c.bytes, game::kMaxDecodedProfileBytes, out));
        auto result = DecodeProfile(c.bytes);
        ASSERT_TRUE(result.ok()) << result.error;
        std::vector<int32_t> ids;
        for (const auto& owned : *result.profile->OwnedCars) ids.push_back(owned.Id);
        EXPECT_EQ(ids, c.carIds);
    }
}

// The limit on what a profile may build holds on both paths, to the byte.
TEST(OnePassDecoder, ChargesWhatItBuildsAsTheCheckingReaderDoes) {
    const size_t limit = game::kMaxDecodedProfileBytes;
    struct Case {
        const char* name;
        PlayerData profile;
        bool fits;
    };
    std::vector<Case> cases;
    // Each kind is built once at the limit and once just beyond. A text costs its length plus 8,
    // so limit - 8 characters come to exactly the limit, which is still allowed. The other members
    // are null or zero and must cost nothing, or that case would not fit.
    for (size_t over : {0, 1}) {
        PlayerData text;
        text.NumarInmatriculare = std::string(limit - 8 + over, 'x');  // text + 8
        cases.push_back({over ? "text one byte over" : "text at the limit", text, over == 0});
        PlayerData numbers;
        // The division rounds down, so without the extra number the cost of 64 + 8n never passes
        // the limit, and with it always does.
        numbers.IdUnlockedCars = std::vector<int32_t>((limit - 64) / 8 + over, 3);  // 64 + 8 each
        cases.push_back({over ? "one number over" : "numbers at the limit", numbers, over == 0});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = EncodeProfile(c.profile);
        PlayerData out;
        // The limit is passed in here, while DecodeProfile applies its own. Both must turn at the
        // same byte, and the last check asks for the same error text as well.
        EXPECT_EQ(game::DecodeUsualProfile(bytes, limit, out), c.fits);
        auto result = DecodeProfile(bytes);
        EXPECT_EQ(result.ok(), c.fits) << result.error;
        EXPECT_TRUE(SameAsChecked(bytes));
    }
}

}  // namespace
