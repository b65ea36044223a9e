#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number texts and option keywords. Numbers shown or read as text use the engine's decimal and
// thousands characters (tz_date.h); numbers stored in files never pass through here.
namespace tz {

std::string UpperText(std::string_view text);
char CharUpper(char c);
char CharLower(char c);
bool StartsWithLetter(std::string_view text);
std::string TrimLeftText(std::string_view text);
std::string TrimRightText(std::string_view text);
std::string ReplicateChar(char c, int count);
int CountOccurrences(std::string_view sub, std::string_view text);
int Occurrence(int n, std::string_view sub, std::string_view text);
std::string IfElseText(bool condition, std::string_view a, std::string_view b);
std::string IntToText(long long value, int width);
std::string FormatReal(int width, int decimals, double value);
int16_t TextToSmallInt(std::string_view text);
void NormaliseNumberText(std::string& text);
int32_t TextToLong(std::string_view text);
// Removes every stand-alone occurrence of the keyword (capitals, leading blank), found whatever
// the case of the text; the rest of the text keeps its case. True when one was removed.
bool RemoveKeyword(std::string_view keyword, std::string& text);

} // namespace tz
