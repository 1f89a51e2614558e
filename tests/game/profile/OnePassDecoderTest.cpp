// The one-pass reader in front of the checking reader: it must take every profile in the usual
// layout, and whatever it takes must come out as the checking reader alone would have it; the
// rest it leaves to the checking reader.
#include "game/profile/OnePassDecoder.h"

#include <gtest/gtest.h>

#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileTestSupport.h"

namespace {

using namespace profiletest;
using game::DecodeProfile;
using game::DecodeProfileChecked;
using game::EncodeProfile;

struct Sample {
    const char* name;
    PlayerData profile;
};

std::vector<Sample> Samples() {
    std::vector<Sample> samples;
    samples.push_back({"all null and zero", PlayerData{}});
    PlayerData firstTime = game::FirstTimeProfile();
    game::FillMissingLists(firstTime);
    samples.push_back({"first time with its lists", firstTime});
    samples.push_back({"mono sample", MonoSample()});
    samples.push_back({"typical", TypicalProfile()});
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
    std::vector<Input> inputs = {{"the runtime's own file", golden, MonoSample()}};
    for (const auto& s : samples) inputs.push_back({s.name, EncodeProfile(s.profile), s.profile});
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.name);
        PlayerData out;
        ASSERT_TRUE(game::DecodeUsualProfile(in.bytes, game::kMaxDecodedProfileBytes, out));
        EXPECT_EQ(out, in.expected);
    }
}

// Every cut and every damaged byte of profiles in the usual layout: the one-pass reader must
// decline whatever the checking reader refuses, and take nothing it would read otherwise.
TEST(OnePassDecoder, DecodesDamagedProfilesAsTheCheckingReaderDoes) {
    for (const auto& s : {Samples()[2], Samples()[3], Samples().back()}) {
        SCOPED_TRACE(s.name);
        auto bytes = EncodeProfile(s.profile);
        for (size_t n = 0; n < bytes.size(); ++n)
            ASSERT_TRUE(SameAsChecked(std::span(bytes.data(), n))) << "first " << n << " bytes";
        // Flipped bits, and record codes and small numbers written over each byte.
        for (size_t i = 0; i < bytes.size(); ++i) {
            for (int change = 0; change < 8; ++change) {
                auto copy = bytes;
                static constexpr uint8_t kMasks[] = {0x01, 0x80, 0xFF};
                static constexpr uint8_t kValues[] = {0x00, 0x02, 0x09, 0x0A, 0x0D};
                if (change < 3)
                    copy[i] ^= kMasks[change];
                else
                    copy[i] = kValues[change - 3];
                ASSERT_TRUE(SameAsChecked(copy)) << "byte " << i << ", change " << change;
            }
        }
    }
}

// Other valid layouts go to the checking reader, which reads them in full.
TEST(OnePassDecoder, LeavesOtherLayoutsToTheCheckingReader) {
    using N = Nrbf;
    auto carList = [](N& n, int32_t listId, int32_t arrayId, int32_t size) {
        n.ListClass(listId, N::RecordList("OwnedCar")).Ref(arrayId).I32(size).I32(size);
    };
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
        n.ObjectArray(4, 2).Ref(5).Ref(5);
        car(n, 5, 8);
        cases.push_back({"a car shared by two slots", n.End().b, {8, 8}});
    }
    {
        // The car comes before the list that holds it.
        N n;
        n.Header().Library().Class(1, "PlayerData",
                                   {N::Sys("OwnedCars", N::RecordList("OwnedCar"))});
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
        n.ObjectArray(4, 2).Ref(5).Ref(6);
        car(n, 5, 1);
        n.ClassWithId(6, 5).I32(2);
        cases.push_back({"an object past the list's size", n.End().b, {1}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData out;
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
    for (size_t over : {0, 1}) {
        PlayerData text;
        text.NumarInmatriculare = std::string(limit - 8 + over, 'x');  // text + 8
        cases.push_back({over ? "text one byte over" : "text at the limit", text, over == 0});
        PlayerData numbers;
        numbers.IdUnlockedCars = std::vector<int32_t>((limit - 64) / 8 + over, 3);  // 64 + 8 each
        cases.push_back({over ? "one number over" : "numbers at the limit", numbers, over == 0});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = EncodeProfile(c.profile);
        PlayerData out;
        EXPECT_EQ(game::DecodeUsualProfile(bytes, limit, out), c.fits);
        auto result = DecodeProfile(bytes);
        EXPECT_EQ(result.ok(), c.fits) << result.error;
        EXPECT_TRUE(SameAsChecked(bytes));
    }
}

}  // namespace
