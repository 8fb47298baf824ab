#pragma once
// The commands that run without the window: the list of faces, and the HTML
// pages and PDF sheets made by a hidden main window with the settings of
// "font.ini" and the options applied, through the window's own export and
// print job, with no box ever shown.

#include "app/CommandLine.h"

#include <cstdio>

namespace typoran {

class FontSystem;

// A command ends the process as soon as its outcome is known: what the
// process holds goes with it, as handing back every font's records and every
// control one by one (ten thousand fonts in a large collection) only keeps
// the shell waiting. A sanitizer build takes everything apart as usual, for
// its leak check.
inline constexpr bool kCommandsTakeApart =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// The catalogue in its order, as text lines or as a JSON array, to the
// descriptor out.
int listFaces(const CommandLine& line, FontSystem& fonts, int out);

// html or pdf; needs the application object. Messages go to err; a bar of
// progress too when showProgress.
int runOutput(const CommandLine& line, FontSystem& fonts, FILE* err, bool showProgress);

// A message of the command line: "typoran: " and the text, each line break
// of a box as one newline.
void tellUser(FILE* err, const QString& text);

} // namespace typoran
