#pragma once
// The engine's Android class bridge, as far as the game uses it: read static fields of Java classes,
// make objects, and call static and object methods by name. Absent (nullptr) off Android. Main thread
// only. Every call that cannot be made (no such class, field or method, arguments that do not fit) is
// logged by the bridge and answers null, empty or false.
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
    // A static String field (e.g. "ACTION_SEND" of "android.content.Intent"); empty when it does not exist.
    virtual std::string static_string_field(std::string_view class_name, std::string_view field) = 0;
    // A static method's object result ("createChooser"); null when it cannot be called.
    virtual JavaObject call_static_object(std::string_view class_name, std::string_view method,
                                          const std::vector<JavaArg>& args) = 0;
    // A new object of the class, from the constructor that takes args; null when none does.
    virtual JavaObject new_object(std::string_view class_name, const std::vector<JavaArg>& args) = 0;
    // Calls a method of an object ("setAction", "startActivity"); false when it cannot be called.
    virtual bool call(JavaObject target, std::string_view method, const std::vector<JavaArg>& args) = 0;
};

AndroidBridge* android_bridge();
void install_android_bridge(AndroidBridge* bridge);

}  // namespace kits
