#pragma once

namespace quillbay {

/**
 * Registers the editors that come with the application in the editor registry. The window calls
 * it once, before it builds its panels; further calls do nothing.
 */
void registerBuiltInEditors();

} // namespace quillbay
