#pragma once

#include <QString>

#include <cstdio>
#include <optional>

// "Tarvenis 1.1.0".
QString VersionText();

// --version and --help (-v, -h): printed to Out before anything else starts,
// so they need no display and never meet the single-instance guard. The exit
// code when the command line asks for one of them, nothing otherwise.
std::optional<int> AnswerInfoOption(int Argc, const char *const *Argv, std::FILE *Out);
