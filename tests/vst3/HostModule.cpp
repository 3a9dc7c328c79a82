/*
 * Loads the binary inside a VST3 bundle, runs its platform entry function, gets its plug-in
 * factory and caches the factory's class list. load calls open and then readClasses. The
 * destructor undoes these steps in reverse: it releases the factory, calls the exit function only
 * if entry succeeded, and closes the library. Platform differences sit in the #ifdef constants and
 * the open, find and close wrappers.
 */
#include "HostModule.hpp"

#include <cstring>
#include <filesystem>

#ifdef _WIN32
# include <windows.h>
#else
# include <dlfcn.h>
#endif

// findClass compares against these with exact string equality.
const char* const kAudioEffectCategory = "Audio Module Class";
const char* const kControllerCategory = "Component Controller Class";

namespace {

#ifdef _WIN32
using EntryFunction = bool (*)();
const char* const kEntryName = "InitDll";
const char* const kExitName = "ExitDll";
const char* const kBinaryFolder = "x86_64-win";
const char* const kBinarySuffix = ".vst3";
#else
using EntryFunction = bool (*)(void*);
// On Linux the entry function receives the library handle.
const char* const kEntryName = "ModuleEntry";
const char* const kExitName = "ModuleExit";
const char* const kBinaryFolder = "x86_64-linux";
const char* const kBinarySuffix = ".so";
#endif
using ExitFunction = bool (*)();
using FactoryFunction = v3_plugin_factory** (*)();

// RTLD_NOW resolves every symbol at load, so an unresolved one fails here instead of at first
// call. RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
void* openLibrary(const std::string& path)
{
#ifdef _WIN32
    return reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
#else
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

std::string libraryError()
{
#ifdef _WIN32
    return "LoadLibrary error " + std::to_string(GetLastError());
#else
    // dlerror reports and clears the most recent error, so it must be read right after the failing
    // call.
    const char* const message = dlerror();
    return message != nullptr ? message : "unknown error";
#endif
}

void* findSymbol(void* library, const char* name)
{
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

void closeLibrary(void* library)
{
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

template <class Function>
Function symbolAs(void* library, const char* name)
{
    return reinterpret_cast<Function>(findSymbol(library, name));
}

// A fixed-size char field that may lack its terminator.
std::string fromField(const char* text, const size_t capacity)
{
    // strnlen stops at capacity, so an unterminated field yields exactly capacity characters.
    return std::string(text, strnlen(text, capacity));
}

} // namespace

std::string fromUtf16(const int16_t* const text, const size_t capacity)
{
    std::string result;
    for (size_t i = 0; i < capacity && text[i] != 0; ++i)
    {
        const uint16_t unit = static_cast<uint16_t>(text[i]);
        result += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return result;
}

// Example on Linux: "/x/Foo.vst3/" may canonicalise with its trailing slash, which has no
// filename, so the parent "/x/Foo.vst3" is used, giving
// "/x/Foo.vst3/Contents/x86_64-linux/Foo.so".
std::string bundleBinaryPath(const std::string& bundlePath)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::path bundle = fs::weakly_canonical(fs::u8path(bundlePath), ignored);
    // Canonicalisation errors are ignored; an empty result falls back to the path as given.
    if (bundle.empty())
        bundle = fs::u8path(bundlePath);
    if (!bundle.has_filename())
        bundle = bundle.parent_path();
    const fs::path binary = bundle / "Contents" / kBinaryFolder / (bundle.stem().u8string() + kBinarySuffix);
    return binary.u8string();
}

std::unique_ptr<HostModule> HostModule::load(const std::string& bundlePath, std::string& error)
{
    std::unique_ptr<HostModule> module(new HostModule());
    // Returning null destroys the module, and its destructor undoes whatever open managed.
    if (!module->open(bundleBinaryPath(bundlePath), error))
        return nullptr;
    module->readClasses();
    return module;
}

bool HostModule::open(const std::string& binaryPath, std::string& error)
{
    fLibrary = openLibrary(binaryPath);
    if (fLibrary == nullptr)
    {
        error = "cannot load " + binaryPath + ": " + libraryError();
        return false;
    }

    const EntryFunction entry = symbolAs<EntryFunction>(fLibrary, kEntryName);
    const FactoryFunction getFactory = symbolAs<FactoryFunction>(fLibrary, "GetPluginFactory");
    if (entry == nullptr || getFactory == nullptr)
    {
        error = binaryPath + " lacks " + kEntryName + " or GetPluginFactory";
        return false;
    }

#ifdef _WIN32
    // Set before the check, so the destructor calls the exit function only after a successful
    // entry.
    fEntered = entry();
#else
    fEntered = entry(fLibrary);
#endif
    if (!fEntered)
    {
        error = std::string(kEntryName) + " refused to initialise the module";
        return false;
    }

    fFactory = getFactory();
    if (fFactory == nullptr)
    {
        error = "GetPluginFactory returned no factory";
        return false;
    }
    return true;
}

HostModule::~HostModule()
{
    // Release order: factory first, then the exit function, then the library, so no plug-in code
    // runs after unloading.
    if (fFactory != nullptr)
        v3_cpp_obj_unref(fFactory);
    if (fEntered)
    {
        if (const ExitFunction exitModule = symbolAs<ExitFunction>(fLibrary, kExitName))
            exitModule();
    }
    if (fLibrary != nullptr)
        closeLibrary(fLibrary);
}

std::string HostModule::factoryVendor() const
{
    v3_factory_info info {};
    // An empty string when the factory refuses to give its info.
    if (v3_cpp_obj(fFactory)->get_factory_info(fFactory, &info) != V3_OK)
        return std::string();
    return fromField(info.vendor, sizeof(info.vendor));
}

void HostModule::readClasses()
{
    v3_plugin_factory_2** factory2 = nullptr;
    // The second factory interface is optional; a failed query is treated as absent.
    if (v3_cpp_obj_query_interface(fFactory, v3_plugin_factory_2_iid, &factory2) != V3_OK)
        factory2 = nullptr;

    const int32_t count = v3_cpp_obj(fFactory)->num_classes(fFactory);
    for (int32_t i = 0; i < count; ++i)
    {
        v3_class_info info {};
        // A class whose info fails is skipped, so positions in fClasses need not match factory
        // indexes.
        if (v3_cpp_obj(fFactory)->get_class_info(fFactory, i, &info) != V3_OK)
            continue;

        ClassEntry entry {};
        std::memcpy(entry.id, info.class_id, sizeof(v3_tuid));
        entry.category = fromField(info.category, sizeof(info.category));
        entry.name = fromField(info.name, sizeof(info.name));

        v3_class_info_2 info2 {};
        // Without the second interface, sub-categories, vendor and version stay empty.
        if (factory2 != nullptr && v3_cpp_obj(factory2)->get_class_info_2(factory2, i, &info2) == V3_OK)
        {
            entry.subCategories = fromField(info2.sub_categories, sizeof(info2.sub_categories));
            entry.vendor = fromField(info2.vendor, sizeof(info2.vendor));
            entry.version = fromField(info2.version, sizeof(info2.version));
        }
        fClasses.push_back(entry);
    }

    if (factory2 != nullptr)
        v3_cpp_obj_unref(factory2);
}

const ClassEntry* HostModule::findClass(const std::string& category) const
{
    // Returns the first match in factory order.
    for (const ClassEntry& entry : fClasses)
        if (entry.category == category)
            return &entry;
    return nullptr;
}

const ClassEntry* HostModule::findClass(const v3_tuid id) const
{
    for (const ClassEntry& entry : fClasses)
        if (v3_tuid_match(entry.id, id))
            return &entry;
    return nullptr;
}
