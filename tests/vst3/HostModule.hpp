// A VST3 module loaded the way a host loads it: the binary inside the bundle,
// its entry function, its factory and the classes the factory offers.
#ifndef TARNVU_VST3HOST_HOST_MODULE_HPP
#define TARNVU_VST3HOST_HOST_MODULE_HPP

#include "travesty/factory.h"

#include <memory>
#include <string>
#include <vector>

// The class categories a VST3 factory uses for processors and controllers.
extern const char* const kAudioEffectCategory;
extern const char* const kControllerCategory;

struct ClassEntry {
    v3_tuid id;
    std::string category;
    std::string name;
    // From the second factory interface; empty when the factory lacks it.
    std::string subCategories;
    std::string vendor;
    std::string version;
};

class HostModule
{
public:
    // Loads the binary of the bundle, runs its entry function and takes its
    // factory. On failure returns null and says why in `error`.
    static std::unique_ptr<HostModule> load(const std::string& bundlePath, std::string& error);
    ~HostModule();

    HostModule(const HostModule&) = delete;
    HostModule& operator=(const HostModule&) = delete;

    v3_plugin_factory** factory() const { return fFactory; }
    std::string factoryVendor() const;
    const std::vector<ClassEntry>& classes() const { return fClasses; }
    const ClassEntry* findClass(const std::string& category) const;
    const ClassEntry* findClass(const v3_tuid id) const;

private:
    HostModule() = default;
    bool open(const std::string& binaryPath, std::string& error);
    void readClasses();

    void* fLibrary = nullptr;
    bool fEntered = false;
    v3_plugin_factory** fFactory = nullptr;
    std::vector<ClassEntry> fClasses;
};

// The binary a host loads from a bundle: Contents/x86_64-linux/NAME.so on
// Linux, Contents/x86_64-win/NAME.vst3 on Windows, NAME being the bundle's
// name without ".vst3".
std::string bundleBinaryPath(const std::string& bundlePath);

// VST3 strings are UTF-16; everything this plug-in reports is ASCII.
std::string fromUtf16(const int16_t* text, size_t capacity);

#endif
