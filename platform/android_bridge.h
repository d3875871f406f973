#pragma once
// The engine's Android class bridge, as far as the game uses it: read a static object field of a Java
// class and call a static method of a class by name. Absent (nullptr) off Android. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kits {

// A reference to an object on the Java side; handle 0 is null.
struct JavaObject {
    std::uint64_t handle = 0;
    friend bool operator==(const JavaObject&, const JavaObject&) = default;
};

using JavaArg = std::variant<JavaObject, std::string>;

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    // The null object when the class or field does not exist (the bridge logs why).
    virtual JavaObject static_object_field(std::string_view class_name, std::string_view field) = 0;
    // False when the class or method does not exist or the arguments do not fit (the bridge logs why).
    virtual bool call_static(std::string_view class_name, std::string_view method, const std::vector<JavaArg>& args) = 0;
};

AndroidBridge* android_bridge();
void install_android_bridge(AndroidBridge* bridge);

}  // namespace kits
