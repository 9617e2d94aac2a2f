#include <gtest/gtest.h>

#include "online/protocol/TransferCode.h"

using lakeside::protocol::TransferCode;

namespace {
const std::string kId = "0123456789abcdef01234567";
const std::string kSecret = "fedcba9876543210fedcba9876543210";
}  // namespace

TEST(TransferCode, RoundTripsAndReadsLikeAPersonTypesIt) {
    auto code = TransferCode::Encode(kId, kSecret);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 48u + 11u);  // twelve groups of four
    auto back = TransferCode::Decode(*code);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->playerId, kId);
    EXPECT_EQ(back->secret, kSecret);

    // Lower case, spaces instead of dashes, and the look-alike letters read the same.
    std::string typed;
    for (char c : *code) typed += c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : typed) {
        if (c == '0') c = 'o';
        if (c == '1') c = 'l';
    }
    auto read = TransferCode::Decode(typed);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->secret, kSecret);
}

TEST(TransferCode, EveryMistakeIsCaught) {
    const std::string code = *TransferCode::Encode(kId, kSecret);
    // Every single letter changed to every other letter of the alphabet.
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    int accepted = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '-') continue;
        for (char c : alphabet) {
            if (c == code[i]) continue;
            std::string wrong = code;
            wrong[i] = c;
            if (TransferCode::Decode(wrong)) ++accepted;
        }
    }
    EXPECT_EQ(accepted, 0);

    struct Case {
        const char* name;
        std::string text;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"one letter short", code.substr(0, code.size() - 1)},
                          Case{"one letter more", code + "7"}, Case{"a letter outside the alphabet", "U" + code.substr(1)},
                          Case{"two neighbours swapped", code.substr(1, 1) + code.substr(0, 1) + code.substr(2)}}) {
        SCOPED_TRACE(c.name);
        if (c.text == code) continue;  // a swap of two equal letters is no mistake
        EXPECT_FALSE(TransferCode::Decode(c.text));
    }
}

TEST(TransferCode, OnlyTheGameAndServerFormsEncode) {
    EXPECT_FALSE(TransferCode::Encode("123", kSecret));
    EXPECT_FALSE(TransferCode::Encode(kId, "short"));
    EXPECT_FALSE(TransferCode::Encode("0123456789ABCDEF01234567", kSecret));  // upper-case hex is not an id we make
    EXPECT_FALSE(TransferCode::Encode(kId, kSecret + "00"));
}
