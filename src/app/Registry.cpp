#include "app/Registry.h"

#include "app/scenes/DemoScene.h"
#include "platform/Engine.h"

namespace ink {

void RegisterScenes(Engine& engine, const AppConfig&) {
    engine.RegisterScene("Demo", BuildDemoScene);
}

std::string FirstScene() { return "Demo"; }

}  // namespace ink
