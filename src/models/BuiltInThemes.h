#pragma once

#include "models/ThemeModel.h"

namespace quillbay {

/** The two themes the store writes at every start, without a background image. */
namespace BuiltInThemes {

ThemeModel dark();
ThemeModel light();

} // namespace BuiltInThemes

} // namespace quillbay
