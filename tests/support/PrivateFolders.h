// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A private home and runtime folder for one test program, made before Qt starts and removed at
// its end: Qt then writes nothing into the user's own folders, and finds a runtime folder even
// when the build runs the program only to list its tests.
#pragma once

#include <QByteArray>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TPrivateFolders {
public:
    TPrivateFolders()
    {
        // mkdtemp makes the folder mode 0700, as Qt wants of a runtime folder.
        if (mkdtemp(FFolder.data()) == nullptr) {
            FFolder.clear();
            return;
        }
        qputenv("HOME", QByteArray(FFolder.c_str()));
        qputenv("XDG_RUNTIME_DIR", QByteArray(FFolder.c_str()));
    }
    ~TPrivateFolders()
    {
        if (FFolder.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }
    TPrivateFolders(const TPrivateFolders&) = delete;
    TPrivateFolders& operator=(const TPrivateFolders&) = delete;

private:
    std::string FFolder = (std::filesystem::temp_directory_path() / "nightglow-test-XXXXXX").string();
};
