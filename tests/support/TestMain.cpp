// The test programs' entry: a headless application object for the platform layer, message boxes
// and file dialogs answered by the tests instead of shown, and a settings file of the test run's
// own, so that no test reads or writes the user's settings.
#include "platform/Registry.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZIN_TEST_MODE", "1", 0);
    std::string settingsFile;
    if (!std::getenv("ZIN_SETTINGS_FILE")) {
        settingsFile = "/tmp/zin-test-settings-" + std::to_string(getpid()) + ".ini";
        setenv("ZIN_SETTINGS_FILE", settingsFile.c_str(), 1);
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (!settingsFile.empty()) {
        SetSettingsFile(std::string());
        std::remove(settingsFile.c_str());
    }
    return result;
}
