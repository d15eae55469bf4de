#pragma once
// SceneSingleton<T>: a component base whose one instance is found in the loaded scenes, or made on a
// new scene object named "<T's qualified name> (Singleton)" when there is none (TryInstance only
// finds). Once any T is destroyed the next lookup searches again and keeps what it found; while the
// application quits every lookup searches, until one has to make a new instance.
//
// The lock keeps two threads from making two instances; the search and the making themselves belong
// to the main thread.

#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Quorvel::Utility {

template <class T>
class SceneSingleton : public engine::Component {
public:
    // The one T: the cached one while it lives and nothing was destroyed since, else the first active
    // T of the loaded scenes, else a new one.
    static T* Instance() {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        if (!m_Instance || m_ShuttingDown) {
            engine::World& world = engine::World::Current();
            Found(world, world.FindObjectOfType<T>());
            if (!m_Instance) {
                // Made inactive and cached before it wakes, so that a lookup from its own Awake
                // finds it instead of making a second one.
                engine::SceneObject* object = engine::SceneObject::Create(T::StaticType().Name() + " (Singleton)");
                object->SetActive(false);
                m_Instance = object->AddComponent<T>();
                m_ShuttingDown = false;
                object->SetActive(true);
            }
        }
        return m_Instance.Get();
    }

    // The one T as Instance finds it, but never made: none when no world runs or no T is loaded. For
    // code that may run where there is no registry (demos, tests) and must not start one by asking.
    static T* TryInstance() {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        if (m_Instance && !m_ShuttingDown) return m_Instance.Get();
        engine::World* world = engine::World::TryCurrent();
        if (!world) return nullptr;
        Found(*world, world->FindObjectOfType<T>());
        return m_Instance.Get();
    }

    void OnApplicationQuit() override { m_ShuttingDown = true; }
    void OnDestroy() override { m_ShuttingDown = true; }

private:
    // Caches what a search found: a live T holds until the next one is destroyed (every search
    // after that would find the same), except while quitting, when every lookup searches.
    static void Found(const engine::World& world, T* found) {
        m_Instance = found;
        if (found && !world.IsQuitting()) m_ShuttingDown = false;
    }

    static inline bool m_ShuttingDown = false;
    static inline std::recursive_mutex m_Lock;
    static inline engine::Ref<T> m_Instance;
};

} // namespace Quorvel::Utility

namespace DORadizi::Utilities {

// Singleton<T>: finds the one active T of the loaded scenes and keeps it; never makes one.
template <class T>
class Singleton : public engine::Component {
public:
    // The cached T while it lives, else the first active T of the loaded scenes, or none.
    static T* Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_instance) _instance = engine::World::Current().FindObjectOfType<T>();
        return _instance.Get();
    }

private:
    static inline std::mutex _lock;
    static inline engine::Ref<T> _instance;
};

} // namespace DORadizi::Utilities
