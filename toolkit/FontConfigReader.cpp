// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontConfigReader.h"

#include <dlfcn.h>

TFontConfigReader::TFontConfigReader()
{
    // Qt's GUI library brings fontconfig with it where it draws text through it; the program does
    // not link it itself. Where it is not loaded there is nothing to read ahead. Once read,
    // fontconfig keeps the configuration for the whole process, and Qt's first call finds it ready.
    using TInit = int (*)();
    const auto init = reinterpret_cast<TInit>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init)
        return;
    FThread = std::thread([init] { init(); });
    FStarted = true;
}

TFontConfigReader::~TFontConfigReader()
{
    Wait();
}

void TFontConfigReader::Wait()
{
    if (FThread.joinable())
        FThread.join();
}
