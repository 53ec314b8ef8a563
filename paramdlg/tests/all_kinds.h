#pragma once
// A parameter table with one item of every kind, for the parameter-file tests.

#include <cstdint>

#include "paramdlg/dialog_spec.h"

// One item of every kind, the number with a choice included.
struct AllKinds {
    char text[kTextValueSize] = {};
    char suffix[8] = {};
    int32_t integer = 0;
    float real = 0;
    char choice = 'O';
    char yesNo = 'N';
    int32_t onOff = 0;
    int32_t withChoice = 0;
    char withChoiceOptions[5] = "abca";
    DialogItem items[8];
    uint32_t pages[3] = {2, 5, 3};
    DialogSpec spec;

    AllKinds() {
        items[0] = {text, nullptr, KindText, "cell1.abf", 0, 0};
        items[1] = {suffix, nullptr, KindText, "Suffix", 0, 0, sizeof suffix};
        items[2] = {&integer, nullptr, KindInteger | FlagRange, "Baseline Sweep", 20, 1};
        items[3] = {&real, nullptr, KindReal, "Gain", 0, 0};
        items[4] = {&choice, "OHN", KindChoice, "MainWindow:On,HideInEdit,None", 0, 0};
        items[5] = {&yesNo, nullptr, KindYesNo, "Average across files?", 0, 0};
        items[6] = {&onOff, nullptr, KindSwitch, "Status upon completion?", 0, 0};
        items[7] = {&withChoice, withChoiceOptions, KindInteger | FlagWithChoice, "n:A,B,C", 0, 0};
        spec.items = items;
        spec.pageSizes = pages;
    }
};
