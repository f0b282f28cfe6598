// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the tests of one program inside a QApplication on the offscreen platform, with a
// temporary home and runtime folder so that Qt writes nothing into the real ones.
#include <QApplication>
#include <QByteArray>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string Folder = "/tmp/nightglow-calendar-test-XXXXXX";
    const bool Made = mkdtemp(Folder.data()) != nullptr;
    if (Made) {
        qputenv("HOME", QByteArray(Folder.c_str()));
        qputenv("XDG_RUNTIME_DIR", QByteArray(Folder.c_str()));
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int Result = RUN_ALL_TESTS();
    if (Made) {
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
    }
    return Result;
}
