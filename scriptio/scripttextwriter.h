// The script text as the decoder writes it: each line followed by one LF,
// whatever ended it, and each character in the locale's narrow encoding.
// Used only by the decoder (textdecoding.cpp), which calls it for every
// character: defined here, inline.
#pragma once

#include "unicode.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

class ScriptTextWriter {
public:
    explicit ScriptTextWriter(std::size_t expected) : utf8locale_(isutf8locale()) { text_.resize(expected + 1); }

    // A LF or a NUL right after a CR belongs to that CR's line end. False
    // when the locale's encoding cannot represent the character.
    bool put(char32_t cp)
    {
        if (aftercr_) {
            aftercr_ = false;
            if (cp == '\n' || cp == 0)
                return true;
        }
        if (cp == '\n' || cp == 0 || cp == '\r') {
            append('\n');
            aftercr_ = cp == '\r';
            return true;
        }
        if (cp < 0x80) {
            append(static_cast<char>(cp));
            return true;
        }
        return putnarrow(cp);
    }

    // Copies bytes that stand for themselves: ASCII, no NUL, no CR.
    void putplain(const unsigned char* b, std::size_t n)
    {
        aftercr_ = false;
        append(reinterpret_cast<const char*>(b), n);
    }

    bool aftercr() const { return aftercr_; }

    void clear()
    {
        used_ = 0;
        aftercr_ = false;
    }

    // The stream learns of the end of the file only when a read finds no more
    // bytes, so the last line end is followed by one more, empty line; but
    // the look-ahead for an LF after a final CR has already met the end.
    std::string finish()
    {
        if (!aftercr_)
            append('\n');
        text_.resize(used_);
        return std::move(text_);
    }

    std::uint32_t currentline() const
    {
        std::uint32_t line = 1;
        for (std::size_t i = 0; i < used_; ++i)
            line += text_[i] == '\n';
        return line;
    }

    // Room for n more bytes, to be written at the pointer given and then
    // counted with wrote.
    char* room(std::size_t n)
    {
        if (text_.size() - used_ < n)
            text_.resize(std::max(2 * text_.size(), used_ + n));
        return text_.data() + used_;
    }
    void wrote(std::size_t n) { used_ += n; }

private:
    void append(char c) { *room(1) = c, ++used_; }
    void append(const char* bytes, std::size_t n)
    {
        std::memcpy(room(n), bytes, n);
        used_ += n;
    }

    bool putnarrow(char32_t cp)
    {
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        if (utf8locale_ && !surrogate && cp <= 0x10FFFF) {
            char bytes[4];
            append(bytes, unicode::encodeutf8(cp, bytes));
            return true;
        }
        // Anything else takes the C library's own conversion, as the toolkit's
        // narrow conversion does.
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state);
        if (n == static_cast<std::size_t>(-1))
            return false;
        append(bytes, n);
        return true;
    }

    std::string text_;  // written up to used_
    std::size_t used_ = 0;
    bool utf8locale_;
    bool aftercr_ = false;
};
