// Inputs of the tests as users give them, and conversions for comparing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/stage.h"
#include "cli/transcoder.h"

namespace morvane::cli::testing {

inline std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// Text between encodings, or false when it is not valid in `from` or `to` lacks a character.
inline bool Convert(const std::string& text, const TextEncoding& from, const TextEncoding& to, std::string& result) {
    StringStage out;
    Transcoder transcoder(from, to, "test", out);
    try {
        transcoder.Put(text);
        transcoder.End();
    } catch (const Failure&) {
        return false;
    }
    result = out.text;
    return true;
}

// UTF-8 of UTF-16 code units, written out plainly; nothing when a surrogate stands alone.
inline std::optional<std::string> Utf8OfUnits(std::u16string_view units) {
    std::string utf8;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
        }
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | c >> 18);
            utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

inline std::string Utf8OfGbk(const std::string& gbk) {
    std::string utf8;
    if (!Convert(gbk, TextEncoding::Gbk(), TextEncoding::Utf8(), utf8)) throw std::logic_error("not GBK text");
    return utf8;
}

const std::string kZhong = B({0xD6, 0xD0});  // 中
const std::string kKao = B({0x81, 0x40});    // 丂, in code page 936 but not in GB 2312

// Code page 936 texts: Chinese, lone lead bytes, odd digit counts, empty
// input, zero bytes, spaces of both widths, literals and signatures.
inline std::vector<std::string> SampleTexts() {
    std::string chinese = "Morvane " + kZhong + B({0xCE, 0xC4, 0xB1, 0xBE, 0xA3, 0xAC}) + "\t" + kKao + B({0xA1, 0xA1}) +
                          " end\r\n" + B({0xB5, 0xDA, 0xB6, 0xFE, 0xD0, 0xD0}) + " 123";
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    return {
        "",
        "A",
        kZhong,
        "A" + kZhong,
        "A\tB",
        "41D6D0",
        "d6d0",
        "414",
        "4100",
        "00",
        "4G",
        "41 42",
        "41002D4E",
        "410042",
        "410000004200",
        "010E",
        "2D4E0A00" + std::string("4100"),
        "{65,214,208}",
        "{65,,66}",
        "{65,66,}",
        "{65,66,",
        "{}",
        "{",
        "[65,66]",
        "{256,65}",
        B({0xA3, 0xFB}) + "65,66}",
        "{" + B({0xA3, 0xB6, 0xA3, 0xB5}) + "}",
        "{65" + B({0xA3, 0xAC}) + "66}",
        "{ 65, -191,+7, 6 6,0x41}",
        "{65," + B({0xB0}),
        "ABCDEF",
        "ABCDE",
        "ABC ",
        " ABC",
        "AB CD",
        "A" + kZhong,
        "8B 45 FC",
        " A B ",
        "A" + B({0xA1, 0xA1}) + "B",
        "A   ",
        "AB" + B({0xA1, 0xA1}) + " " + B({0xA1, 0xA1}),
        "A" + B({0xD6}),
        "ab " + B({0xB0}),
        kZhong + B({0x81}),
        B({0x81, 0x20, 0x41}),
        kKao,
        "A" + kKao + "B",
        B({0x80}),
        "\n",
        std::string("A\0B", 3),
        chinese,
        "41" + kZhong + "D6D0 " + "zz\n0",
        everyByte,
    };
}

}  // namespace morvane::cli::testing
