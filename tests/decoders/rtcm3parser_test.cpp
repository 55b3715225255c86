/*
 * Encodes simulated observations, ephemerides and antenna data as RTCM 3 frames and compares what
 * the parser returns. Bytes go through the fixture's parse, which clears the results but keeps the
 * parser, so that open epochs, lock times and GLONASS channels carry over between calls within a
 * test. The tests follow values through the message types, the bounds of an epoch and its time,
 * and the handling of incomplete or foreign input.
 */
#include "decoders/rtcm3ephemeris.h"
#include "decoders/rtcm3parser.h"
#include "tests/support/simulator.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const ruxTime kTime("2024-03-13T16:35:45");
const t_simulator kAllSystems({.systems = "GRESJC"});
const t_simulator kLegacy({.systems = "GRS", .legacy = true});

/// The first simulated satellite of a system.
t_obs satellite(char system, const ruxTime& time = kTime) {
    return t_simulator({.systems = {system}}).observations(time).front();
}

std::string msm(const t_obs& obs, const t_encoding& encoding = {}) {
    return encodeMsm({&obs, 1}, encoding);
}

/// A frame of zeros but for its number and, where observation messages have it, the
/// multiple-message bit.
std::string blankFrame(int number, std::size_t size, bool more = false) {
    t_bitWriter bits;
    bits.writeUnsigned(number, 12);
    // The flag is the last of these 43 bits, that is bit 54 counted from 0.
    bits.writeUnsigned(more ? 1 : 0, 43);
    std::vector<std::uint8_t> message = bits.bytes();
    message.resize(size);
    return makeRtcm3Frame(message);
}

// The span points into the frame, which has to outlive it.
t_byteSpan messageOf(std::string_view frame) {
    return asBytes(
        frame.substr(kRtcm3HeaderBytes, frame.size() - kRtcm3HeaderBytes - kRtcm3CrcBytes));
}

class Rtcm3Parser : public testing::Test {
protected:
    /// The observations that these bytes complete.
    std::vector<t_obs> parse(std::string_view bytes, const ruxTime& now = kTime) {
        results.clearResults();
        yield = parser.parse(asBytes(bytes), now, results);
        return results.decodedObs;
    }

    RTCM3Parser parser;
    t_decoderResults results;
    RTCM3Parser::t_yield yield;
};

// Takes copies because both lists are sorted by satellite; the order of delivery is not compared.
// The letters in kinds name the observation kinds that the message carries, and slots of other
// kinds have to be zero.
void expectSame(std::vector<t_obs> decoded, std::vector<t_obs> sent, double tolerance,
                std::string_view kinds) {
    ASSERT_EQ(decoded.size(), sent.size());
    std::ranges::sort(decoded, {}, &t_obs::prn);
    std::ranges::sort(sent, {}, &t_obs::prn);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].prn().toString());
        EXPECT_EQ(decoded[i].prn(), sent[i].prn());
        EXPECT_EQ(decoded[i].slotNum, sent[i].slotNum);
        EXPECT_EQ(decoded[i].time(), sent[i].time());
        for (int slot = 0; slot < kNumObsSlots; ++slot) {
            const bool carried = kinds.find(sent[i].rnxStr(slot).front()) != std::string_view::npos;
            EXPECT_NEAR(decoded[i].measValues[slot], carried ? sent[i].measValues[slot] : 0.0,
                        tolerance)
                << sent[i].rnxStr(slot);
        }
    }
}

} // namespace

TEST_F(Rtcm3Parser, DecodesWhatEachMessageTypeCarries) {
    const std::vector<t_obs> sent = kAllSystems.observations(kTime);
    // Type 7 has to come first: it brings the GLONASS channels, without which types 6 and 4 would
    // lose that system.
    expectSame(parse(encodeMsm(sent, {.type = 7})), sent, 0.0005, "CLDS");
    expectSame(parse(encodeMsm(sent, {.type = 6})), sent, 0.0005, "CLS");
    expectSame(parse(encodeMsm(sent, {.type = 5})), sent, 0.01, "CLDS");
    expectSame(parse(encodeMsm(sent, {.type = 4})), sent, 0.01, "CLS");
    // Legacy ranges have steps of 0.02 m, hence an error of up to 0.01 m.
    expectSame(parse(kLegacy.epoch(kTime)), kLegacy.observations(kTime), 0.011, "CLS");
    EXPECT_EQ(yield.epochs, 1);
    EXPECT_EQ(yield.moduloEpochs, 0);
    // Three systems arrive in two messages, since SBAS travels with GPS in 1004.
    EXPECT_THAT(results.msgTypes, ElementsAre(1004, 1012));
}

TEST_F(Rtcm3Parser, TellsOfRangesWithoutWholeMillisecondsAndNeverMixesThemIn) {
    const t_obs sent = satellite('G');
    const double range = sent.measdata("C1C", 3);
    for (const std::string& frame :
         {msm(sent, {.type = 1}), msm(sent, {.type = 3}), encodeLegacy({&sent, 1}, {.type = 1}),
          encodeLegacy({&sent, 1}, {.type = 3})}) {
        // Without whole milliseconds a range is known only as its remainder after division by the
        // way light travels in 1 ms.
        EXPECT_NEAR(parse(frame).at(0).measdata("C1C", 3), std::fmod(range, kLightMillisecond),
                    0.02);
        EXPECT_EQ(yield.moduloEpochs, 1);
    }
    // The full range of the middle message holds against the remainders before and after it. C2W
    // came as a remainder only and is dropped, so the epoch does not count as a modulo epoch.
    const t_obs mixed =
        parse(msm(sent, {.type = 3, .closesEpoch = false}) +
              encodeLegacy({&sent, 1}, {.type = 2, .closesEpoch = false}) + msm(sent, {.type = 1}))
            .at(0);
    EXPECT_NEAR(mixed.measdata("C1C", 3), range, 0.02);
    EXPECT_EQ(mixed.measdata("C2W", 3), 0.0);
    EXPECT_EQ(yield.moduloEpochs, 0);
}

TEST_F(Rtcm3Parser, LegacyAndMsmShareAnEpoch) {
    const t_obs sent = satellite('G');
    t_obs withoutL2 = sent;
    // The legacy message lacks the L2 phase that MSM has already given; the value has to survive.
    withoutL2.measValues[obsSlot(e_bandGroup::l2P, e_obsKind::phase)] = 0.0;
    expectSame(parse(msm(sent, {.closesEpoch = false}) + encodeLegacy({&withoutL2, 1})), {sent},
               0.011, "CLDS");
}

TEST_F(Rtcm3Parser, InvalidFieldsGiveNoValue) {
    t_obs sent = satellite('G');
    sent.measValues[obsSlot(e_bandGroup::l1, e_obsKind::code)] = 0.0;
    sent.measValues[obsSlot(e_bandGroup::l2P, e_obsKind::phase)] = 0.0;
    sent.measValues[obsSlot(e_bandGroup::l5, e_obsKind::doppler)] = 0.0;
    expectSame(parse(msm(sent)), {sent}, 0.0005, "CLDS");

    // Valid fine values are worth nothing beside an invalid rough range and rate.
    const std::string frame = msm(sent);
    t_bitReader in(messageOf(frame));
    t_bitWriter out;
    // The data of the only satellite begin at this bit. Everything before it is copied unchanged.
    constexpr std::size_t kSatelliteData = 169 + 4;
    while (in.position() < kSatelliteData) {
        out.writeFlag(in.readFlag());
    }
    // These 8 + 14 + 14 = 36 bits replace the ones skipped below. 255 and -8192 mark the rough
    // range and rate as invalid, so only the signal strengths remain.
    out.writeUnsigned(255, 8);
    out.writeUnsigned(0, 14);
    out.writeSigned(-8192, 14);
    for (in.skip(36); in.bitsLeft() > 0;) {
        out.writeFlag(in.readFlag());
    }
    expectSame(parse(makeRtcm3Frame(out.bytes())), {sent}, 0.0005, "S");
}

TEST_F(Rtcm3Parser, SbasHasNoSecondFrequencyWhateverItsFieldsHold) {
    t_obs sent = satellite('G');
    // GPS values are sent under an SBAS number, so the second-band fields are filled and must be
    // ignored.
    sent.satSys = 'S';
    sent.satNum = 43;
    const t_obs decoded = parse(encodeLegacy({&sent, 1})).at(0);
    EXPECT_EQ(decoded.prn(), sent.prn());
    EXPECT_FALSE(decoded.hasGroup(e_bandGroup::l2P));
}

TEST_F(Rtcm3Parser, KeepsEverySatelliteOfEverySystemAndNoOther) {
    std::vector<t_obs> sent;
    std::vector<t_obs> expected;
    for (const auto& [system, first, last] : {std::tuple('G', 1, 32),
                                              {'R', 1, 24},
                                              {'E', 1, 52},
                                              {'S', 20, 58},
                                              {'J', 1, 10},
                                              {'C', 1, 63}}) {
        t_obs obs = satellite(system);
        // A satellite mask has 64 places, and each of them is sent. Those beyond a system's last
        // number have to vanish without harming the others, which leaves 32 of the 64 for GPS.
        for (obs.satNum = first; obs.satNum < first + 64; ++obs.satNum) {
            sent.push_back(obs);
            if (obs.satNum <= last) {
                expected.push_back(obs);
            }
        }
    }
    expectSame(parse(encodeMsm(sent)), expected, 0.0005, "CLDS");
    EXPECT_EQ(yield.epochs, 1);
}

TEST_F(Rtcm3Parser, AllSystemsOfOneTimeMakeOneEpochAcrossTheWeekChange) {
    // The offsets lie around the moments when a system's own count starts again: BeiDou's week
    // begins 14 s after that of GPS, and Moscow's midnight is at -10800 + 18 = -10782 s.
    const ruxTime weekStart(2305, 0.0);
    // Three days are less than half a week, so the nearest week is still the right one.
    for (const double clockError : {0.0, -3 * 86400.0, 3 * 86400.0}) {
        for (const double offset : {-0.2, 0.0, 13.8, 14.0, 18.2, -10782.2, -10782.0}) {
            const ruxTime time = weekStart + offset;
            const std::vector<t_obs> decoded = parse(kAllSystems.epoch(time), time + clockError);
            EXPECT_EQ(yield.epochs, 1) << offset << ", clock off by " << clockError;
            EXPECT_NEAR(decoded.at(0).time() - time, 0.0, 1e-6);
        }
    }
}

TEST_F(Rtcm3Parser, TakesTheOtherWaysOfStampingBeidou) {
    const ruxTime time(2305, 5.0);
    const t_obs beidou = satellite('C', time);
    // BeiDou time is 14 s behind, so 5 s into the GPS week it is at -9 s. This sender writes -9000
    // ms as a wrapped 30-bit number instead of going back to the end of the old week.
    EXPECT_EQ(parse(msm(beidou, {.timeField = (1 << 30) - 9000}), time).at(0).time(), time);
    // Here the BeiDou message is stamped 5000 ms, which is GPS time. It has to join the GPS epoch
    // instead of starting one 14 s later.
    parse(msm(satellite('G', time), {.closesEpoch = false}) + msm(beidou, {.timeField = 5000}),
          time);
    EXPECT_EQ(yield.epochs, 1);
}

TEST_F(Rtcm3Parser, AnEpochEndsWithItsLastMessageOrTheNextTime) {
    const std::string open = msm(satellite('G'), {.closesEpoch = false});
    // 1137 gives no observations, but its flag counts: set, it keeps the epoch open, and clear, it
    // ends it.
    EXPECT_THAT(parse(open + blankFrame(1137, 22, true)), IsEmpty());
    EXPECT_EQ(parse(blankFrame(1137, 22)).size(), 1);

    // The later time completes the open epoch, and the closing flag then completes the second one,
    // so both come out in order.
    const std::vector<t_obs> decoded = parse(open + msm(satellite('G', kTime + 1)));
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(decoded[0].time(), kTime);
    EXPECT_EQ(decoded[1].time(), kTime + 1);
}

TEST_F(Rtcm3Parser, FlagsALossOfLockWhenTheIndicatorFalls) {
    const t_obs sent = satellite('G');
    // Each message type is compared with its own last indicator: 9 in type 4 after 301 in type 7
    // is no loss, and neither is the 301 that follows. 20 after 301 is one, and so is 8 after 9.
    // An indicator of 0 counts as a loss each time, even after another 0. The count is shared by
    // the types, and -1 says that nothing was lost.
    const struct {
        int type, lockTime, slipCount;
    } steps[] = {{7, 300, -1}, {7, 301, -1}, {4, 9, -1}, {7, 301, -1}, {7, 20, 1},
                 {7, 21, -1},  {4, 8, 2},    {7, 0, 3},  {7, 0, 4}};
    for (const auto& [type, lockTime, slipCount] : steps) {
        const t_obs obs = parse(msm(sent, {type, lockTime})).at(0);
        EXPECT_EQ(obs.slipCntL1, slipCount) << lockTime;
        EXPECT_EQ(obs.dataFlags2, slipCount < 0 ? 0 : kLockLostL1 | kLockLostL2 | kLockLostL5);
    }
    // Brings the count from 4 to 100; the next loss starts again at 1.
    for (int count = 5; count <= 100; ++count) {
        parse(msm(sent, {.lockTime = 0}));
    }
    EXPECT_EQ(parse(msm(sent, {.lockTime = 0})).at(0).slipCntL5, 1);
}

TEST_F(Rtcm3Parser, RemembersTheLockOfASatelliteThatDroppedOut) {
    const std::vector<t_obs> sent = kLegacy.observations(kTime);
    parse(encodeLegacy({&sent[0], 1}, {4, 127}));
    // This epoch lacks the first satellite, whose indicator of 127 must still be there when it
    // returns with 20.
    parse(encodeLegacy({&sent[1], 1}, {4, 127}));
    EXPECT_EQ(parse(encodeLegacy({&sent[0], 1}, {4, 20})).at(0).slipCntL2, 1);
}

TEST_F(Rtcm3Parser, GlonassNeedsAChannelAndTakesTheNewest) {
    t_obs sent = satellite('R');
    // Without a channel the satellite is left out entirely.
    EXPECT_THAT(parse(msm(sent, {.type = 4})), IsEmpty());
    parse(encodeEphemeris(glonassephemeris{.almanacNumber = sent.satNum, .frequencyNumber = 3}));
    EXPECT_EQ(yield.ephemerides.size(), 1);
    EXPECT_EQ(parse(msm(sent, {.type = 4})).at(0).slotNum, 3);
    // Type 7 carries a channel itself, which replaces the 3 from the ephemeris; the comparison
    // includes the channel.
    expectSame(parse(msm(sent)), {sent}, 0.0005, "CLDS");
}

TEST_F(Rtcm3Parser, ReportsTheAntenna) {
    const t_antInfo sent = {-4027893.6001, 307045.9, -4919475.1, t_antInfo::ARP, 1.5, true};
    // The second position has no height and has to be reported as such, not with the height of the
    // first.
    parse(encodeAntennaPosition(sent) + encodeAntennaPosition({}) + encodeAntennaDescriptor("A B"));
    ASSERT_EQ(results.antennaPositions.size(), 2);
    const t_antInfo& decoded = results.antennaPositions[0];
    EXPECT_NEAR(decoded.X, sent.X, 1e-6);
    EXPECT_NEAR(decoded.Y, sent.Y, 1e-6);
    EXPECT_NEAR(decoded.Z, sent.Z, 1e-6);
    EXPECT_NEAR(decoded.height, 1.5, 1e-6);
    EXPECT_FALSE(results.antennaPositions[1].heightValid);
    EXPECT_THAT(results.antennaDescriptors, ElementsAre("A B"));
}

TEST_F(Rtcm3Parser, FramesThatAreNoWholeMessageHaveNoEffect) {
    // Leaves an epoch open at kTime. The frames below belong to a later time or would close it, so
    // any effect they had would show in the last check.
    parse(msm(satellite('E'), {.closesEpoch = false}));
    const t_obs later = satellite('G', kTime + 1);
    for (const std::string& frame :
         {msm(later), encodeLegacy({&later, 1}), encodeAntennaPosition({}),
          encodeEphemeris(gpsephemeris{}), blankFrame(1137, 22)}) {
        // The frame is built anew around each piece, so its CRC is right and the length alone must
        // give it away. The pieces run from empty to two bytes short of the whole.
        for (std::size_t size = 0; size + 1 < messageOf(frame).size(); ++size) {
            parse(makeRtcm3Frame(messageOf(frame).first(size)));
            EXPECT_THAT(results.msgTypes, IsEmpty()) << rtcm3MessageNumber(messageOf(frame));
        }
    }
    // 604800000 ms is a full week, one more than the largest valid stamp. Numbers 1 and 2 are not
    // listed as messages, whereas 4094 is listed but has no further effect.
    parse(blankFrame(1, 30) + blankFrame(2, 30) + msm(later, {.timeField = 604800000}) +
          blankFrame(4094, 30));
    EXPECT_THAT(results.msgTypes, ElementsAre(4094));
    // The Galileo satellite from the beginning and this GPS satellite form one epoch.
    EXPECT_EQ(parse(msm(satellite('G'))).size(), 2);
}

TEST_F(Rtcm3Parser, GivesTheSameByteByByteAndAmidNoise) {
    // The beginning of an earlier epoch, cut off after 200 bytes. It must leave no observations
    // and must not cost any of the stream that follows.
    const std::string damaged = kAllSystems.epoch(kTime - 1).substr(0, 200);
    const std::string clean = kAllSystems.stream(kTime, 3) + kLegacy.stream(kTime + 3, 3);
    std::vector<t_obs> decoded;
    for (const char byte : "\xD3\xD3 noise" + damaged + clean) {
        std::ranges::copy(parse({&byte, 1}), std::back_inserter(decoded));
    }
    // Drops the lock times and channels learned above, so that both runs begin alike. Order and
    // values then have to be identical, not just close.
    parser = {};
    EXPECT_EQ(decoded, parse(clean));
}
