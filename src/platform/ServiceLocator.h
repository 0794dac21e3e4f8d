#pragma once

#include "platform/Exception.h"

#include <typeindex>
#include <unordered_map>

namespace quillbay {

/**
 * The process-wide registry by type. Panels register their live objects here when first set up
 * and find each other through it, never through parent and child. A type can be registered once.
 */
class ServiceLocator
{
public:
    template<typename T> static void registerInstance(T *instance)
    {
        auto &entries = registry();
        const std::type_index key(typeid(T));
        if (entries.contains(key)) {
            throw Exception(ErrorKind::Internal, QStringLiteral("%1 is already registered").arg(QString::fromLatin1(typeid(T).name())));
        }
        entries.emplace(key, instance);
    }

    template<typename T> static bool isRegistered() { return registry().contains(std::type_index(typeid(T))); }

    /** The registered object; throws `Exception` when the type was never registered. */
    template<typename T> static T *get()
    {
        auto &entries = registry();
        const auto it = entries.find(std::type_index(typeid(T)));
        if (it == entries.end()) {
            throw Exception(ErrorKind::Internal, QStringLiteral("%1 is not registered").arg(QString::fromLatin1(typeid(T).name())));
        }
        return static_cast<T *>(it->second);
    }

private:
    static std::unordered_map<std::type_index, void *> &registry();
};

} // namespace quillbay
