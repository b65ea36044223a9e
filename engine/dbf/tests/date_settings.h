/*
 * Copies five global settings into members before a test body and writes them back after it. A
 * derived fixture that overrides SetUp has to call this one too, or TearDown restores the members'
 * initial values.
 */
#pragma once

#include "engine/dbf/tz_date.h"

#include <gtest/gtest.h>

// Keeps the process-wide date and number settings of one test from leaking into the next.
class DateSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        style_ = tz::TzDateStyle;
        century_ = tz::TzCentury;
        epoch_ = tz::TzEpochYear;
        decimal_ = tz::TzDecimalChar;
        thousands_ = tz::TzThousandsChar;
    }
    void TearDown() override
    {
        // The century flag goes in before Set_Date_To, here and in use, so the style is applied
        // with the flag already in place.
        tz::TzCentury = century_;
        tz::Set_Date_To(style_);
        tz::TzEpochYear = epoch_;
        tz::TzDecimalChar = decimal_;
        tz::TzThousandsChar = thousands_;
    }
    static void use(uint8_t style, bool century, uint16_t epoch = 1956)
    {
        tz::TzCentury = century;
        tz::Set_Date_To(style);
        tz::TzEpochYear = epoch;
    }

private:
    uint8_t style_ = 0;
    bool century_ = false;
    uint16_t epoch_ = 0;
    char decimal_ = '.';
    char thousands_ = ',';
};
