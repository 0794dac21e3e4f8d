#include "platform/ServiceLocator.h"

namespace quillbay {

std::unordered_map<std::type_index, void *> &ServiceLocator::registry()
{
    static std::unordered_map<std::type_index, void *> entries;
    return entries;
}

} // namespace quillbay
