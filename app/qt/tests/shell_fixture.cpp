/*
 * Gives each test a real main window whose surroundings are scripted. Home and settings directory
 * point into a scratch directory before the window is built, and the window receives a dialog
 * runner and a quit callback that record their calls. A test queues dialog answers, starts the
 * window and then drains the posted commands; each dialog run takes one answer from the front of
 * the queue. Answers left over at the end fail the test.
 */
#include "shell_fixture.h"

#include <cstdlib>

#include "abf/abf.h"
#include "appmodel/settings.h"
#include "platform/paths.h"
#include "platform/profile.h"

EnvironmentScope::EnvironmentScope(const char* name, const std::string& value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer. A null previous_ means
    // the variable was not set, which the destructor must tell apart from an empty value.
    if (const char* old = std::getenv(name)) previous_ = std::make_unique<std::string>(old);
    setenv(name, value.c_str(), 1);
}

EnvironmentScope::~EnvironmentScope() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ShellTest::ShellTest()
    : home_("HOME", scratch_.file("home")),
      config_("XDG_CONFIG_HOME", scratch_.file("config")),
      scope_(ui_) {
    makeDirectories(scratch_.file("home"));
    auto run = [this](WindowHandle, DialogSpec& spec) {
        if (spec.caption == std::string(kProductTitle) + " Preferences") {
            preferencesRuns_.push_back(spec.caption);
        } else {
            // Recorded before the edit and the scripted exit code are applied, so the entry shows
            // the dialog as the program handed it over.
            dialogRuns_.push_back({spec.caption, spec.pageSizes ? spec.pageSizes[0] : 0,
                                   window_->isVisible(), spec.exitCode});
        }
        if (dialogScript_.empty()) {
            ADD_FAILURE() << "a dialog ran that the test did not expect: " << spec.caption;
            spec.exitCode = 1;
            return 0;
        }
        // The answer is copied and removed before its edit runs, so an edit may itself queue
        // further answers.
        auto [exitCode, edit] = dialogScript_.front();
        dialogScript_.pop_front();
        if (edit) edit(spec);
        spec.exitCode = exitCode;
        return 0;
    };
    window_ =
        std::make_unique<MainWindow>(shell_, run, [this](int code) { quits_.push_back(code); });
}

ShellTest::~ShellTest() {
    // The window goes first, so that anything it does while closing still counts in the two checks
    // below.
    window_.reset();
    EXPECT_EQ(ui_.unusedScript(), "");
    EXPECT_TRUE(dialogScript_.empty()) << "option dialog answers left over";
}

void ShellTest::answerDialog(int32_t exitCode, std::function<void(DialogSpec&)> edit) {
    dialogScript_.emplace_back(exitCode, std::move(edit));
}

void ShellTest::startUp(std::vector<std::string> arguments) { window_->startUp(arguments); }

void ShellTest::drain() {
    for (int round = 0; round < 100; ++round) QCoreApplication::sendPostedEvents();
}

std::string ShellTest::settingsFile() const {
    return scratch_.file("config") + "/sweepmix/SWEEPMIX.ini";
}

std::string ShellTest::settingsText() const {
    auto bytes = testsupport::readFileBytes(settingsFile());
    return std::string(bytes.begin(), bytes.end());
}

void ShellTest::writeSettingsText(const std::string& text) const {
    makeDirectories(scratch_.file("config") + "/sweepmix");
    testsupport::writeFileBytes(settingsFile(), std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ShellTest::readKey(const std::string& section, const std::string& key) const {
    // The default text keeps an absent key apart from one with an empty value.
    return profileReadString(section, key, "<missing>", settingsFile());
}

std::vector<std::string> ShellTest::messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : ui_.messages()) texts.push_back(m.text);
    return texts;
}

DialogItem* ShellTest::item(const std::string& label) {
    DialogSpec& dialog = shell_.optionDialog();
    uint32_t count = 0;
    // Entry 0 holds the number of pages and the entries after it the items on each, while the
    // items lie in one flat array. Sizes of {2, 5, 3} give 8 items.
    for (uint32_t p = 1; p <= dialog.pageSizes[0]; ++p) count += dialog.pageSizes[p];
    for (uint32_t i = 0; i < count; ++i)
        if (label == dialog.items[i].label) return &dialog.items[i];
    ADD_FAILURE() << "no item " << label;
    return nullptr;
}

// Each value tells where it came from: f = 2, sweep 3, j = 1 gives 2031. This stays unambiguous
// while j is below 10 and the sweep below 100, and f must be small enough for 16 bits.
testsupport::AbfFixture recording(int f, int sweeps, int samplesPerSweep) {
    std::vector<int16_t> samples;
    for (int s = 1; s <= sweeps; ++s)
        for (int j = 0; j < samplesPerSweep; ++j)
            samples.push_back(static_cast<int16_t>(f * 1000 + s * 10 + j));
    return testsupport::AbfFixture()
        .sweeps(sweeps)
        .samplesPerSweep(samplesPerSweep)
        .samples(samples);
}
