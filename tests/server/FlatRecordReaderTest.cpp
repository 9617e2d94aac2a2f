/*
 * Runs tables of JSON payloads through the direct reader and compares its outcome with the general
 * codec's. Each row pairs a text with whether the direct reader should accept it, and the check is
 * instantiated once per record type. An accepted text is decoded a second time by the codec, and
 * both records are written back to JSON to be compared. A refused text only has to return false.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/protocol/ProtocolRecords.h"
#include "platform/json/JsonCodec.h"
#include "server/FlatRecordReader.h"

using namespace lakeside;
using namespace lakeside::protocol;
using lakeside::server::FlatRecordReader;

namespace {

struct Case {
    const char* text;
    bool direct;  // read without the general codec
};

// Whatever the direct reader accepts must read exactly as the codec reads it; everything
// else it must leave to the codec.
template <class T>
void Check(const Case& c) {
    // Value-initialised, so members the payload leaves out, as in {}, do not hold indeterminate
    // values when the record is written out.
    T direct{};
    bool ok = FlatRecordReader::Read(c.text, direct);
    EXPECT_EQ(ok, c.direct) << c.text;
    // The codec runs only for accepted texts, since the refused rows include broken JSON such as a
    // missing closing brace.
    if (ok) EXPECT_EQ(json::ToText(direct), json::ToText(json::FromText<T>(c.text))) << c.text;
}

}  // namespace

TEST(FlatRecordReader, ReadsPlainPayloadsAsTheCodecDoes) {
    // The integer rows sit on the 32-bit edge: 2147483647 is accepted, while one more is refused
    // rather than wrapped.
    for (const Case& c : std::initializer_list<Case>{
             {R"({"playerID":"p1","playerName":"Ann","points":5,"isAward":false})", true},
             {" { \"playerID\" : \"p1\" ,\n\t\"points\" : -7 , \"isAward\":true } ", true},
             {"{}", true},
             {R"({"points":null,"isAward":null})", true},
             {R"({"unknown":"x","also":[1],"points":3})", false},  // nested values: the codec
             {R"({"unknown":1.5e3,"points":3})", true},
             {R"({"points":2147483647})", true},
             {R"({"points":-2147483648})", true},
             {R"({"points":2147483648})", false},  // out of range: the codec's error
             {R"({"points":"5"})", false},
             {R"({"points":5.0})", false},
             {R"({"points":1e2})", false},
             {R"({"points":01})", false},
             {R"({"points":1,"points":2})", false},  // a repeated member
             {R"({"points":1,"points":null})", false},
             {R"({"isAward":1})", false},
             {R"({"playerName":"\u0041nn"})", false},  // escapes
             {"{\"playerName\":\"\xC5\xBBaneta\"}", false},  // letters beyond ASCII
             {R"({"points":1,})", false},
             {R"({"points":1} x)", false},
             {R"({"points":1)", false},
             {R"([{"points":1}])", false},
         })
        Check<SendRankingPointsData>(c);

    // Unlike points, weight takes fractions, exponents and integers too long for 64 bits, such as
    // the 30-digit row.
    for (const Case& c : std::initializer_list<Case>{
             {R"({"playerID":"p","fishID":4,"weight":2.35,"baitID":1,"mapID":0})", true},
             {R"({"weight":12})", true},
             {R"({"weight":-0})", true},  // the codec reads an integer: +0, not -0
             {R"({"weight":-0.0})", true},
             {R"({"weight":1e-3})", true},
             {R"({"weight":0.30000001192092896})", true},
             {R"({"weight":123456789012345678901234567890})", true},
             {R"({"weight":"2.5"})", false},
             {R"({"weight":.5})", false},
             {R"({"weight":1.})", false},
         })
        Check<SendFishData>(c);
}
