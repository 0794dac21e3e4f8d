#pragma once

#include "platform/Exception.h"

#include <QObject>
#include <QPointer>

#include <any>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace quillbay {

/**
 * The process-wide registry by type. Panels register their live objects here when first set up
 * and find each other through it, never through parent and child. A type holds one object at a
 * time: registering a second one while the first still exists is an error.
 *
 * An entry for a QObject lasts as long as the object: once it is destroyed the type counts as
 * unregistered, so a destroyed panel leaves no dangling pointer behind, and the panels of a
 * window made after the first one was closed can register again. Other objects (the services)
 * stay registered for the life of the process.
 */
class ServiceLocator
{
public:
    template<typename T> static void registerInstance(T *instance)
    {
        if (isRegistered<T>()) {
            throw Exception(ErrorKind::Internal, QStringLiteral("%1 is already registered").arg(typeName<T>()));
        }
        Entry entry;
        entry.object = instance;
        if constexpr (std::is_base_of_v<QObject, T>) {
            entry.lifetime = static_cast<QObject *>(instance);
            entry.tracksLifetime = true;
        }
        registry()[std::type_index(typeid(T))] = std::move(entry);
    }

    template<typename T> static bool isRegistered() { return find<T>() != nullptr; }

    /** The registered object; throws `Exception` when none is registered (or it was destroyed). */
    template<typename T> static T *get()
    {
        T *const *found = find<T>();
        if (found == nullptr) {
            throw Exception(ErrorKind::Internal, QStringLiteral("%1 is not registered").arg(typeName<T>()));
        }
        return *found;
    }

private:
    struct Entry
    {
        std::any object; ///< always the registered type's own pointer, T*
        QPointer<QObject> lifetime;
        bool tracksLifetime = false;
    };

    template<typename T> static T *const *find()
    {
        auto &entries = registry();
        const auto it = entries.find(std::type_index(typeid(T)));
        if (it == entries.end()) {
            return nullptr;
        }
        if (it->second.tracksLifetime && it->second.lifetime.isNull()) {
            entries.erase(it);
            return nullptr;
        }
        return std::any_cast<T *>(&it->second.object);
    }

    template<typename T> static QString typeName() { return QString::fromLatin1(typeid(T).name()); }

    static std::unordered_map<std::type_index, Entry> &registry();
};

} // namespace quillbay
