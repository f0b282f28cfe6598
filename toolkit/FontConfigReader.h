// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The system's font configuration, read on a thread of its own while the application starts.
#pragma once

#include <thread>

// Reading the font configuration (its XML files and the font caches) is the larger part of the
// first use of text; nothing else needs it before the first window is built, so it can be done
// beside the application's own start. Wait() before the first font is used, so that the GUI
// thread never reads it a second time; the destructor waits too.
class TFontConfigReader {
public:
    TFontConfigReader();
    ~TFontConfigReader();
    TFontConfigReader(const TFontConfigReader&) = delete;
    TFontConfigReader& operator=(const TFontConfigReader&) = delete;

    void Wait();
    // Whether a configuration is read at all (Qt uses fontconfig here).
    bool Reading() const { return FStarted; }

private:
    std::thread FThread;
    bool FStarted = false;
};
