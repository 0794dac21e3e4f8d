#include "platform/ServiceLocator.h"

namespace quillbay {

std::unordered_map<std::type_index, ServiceLocator::Entry> &ServiceLocator::registry()
{
    static std::unordered_map<std::type_index, Entry> entries;
    return entries;
}

} // namespace quillbay
