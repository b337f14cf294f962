// The separator classes as a host compiled against their layout uses them:
// each constructed in storage the host allocates, through the exported
// constructor, and every virtual member called through the object's
// virtual-function table by slot index, never by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/host_harness.h"
#include "tintex/separation.h"

namespace {

// Under the Itanium C++ ABI the destructor takes two entries (complete and
// deleting), so slot n > 0 of the class's table is entry n + 1.
size_t EntryOf(int slot) { return slot == 0 ? 0 : static_cast<size_t>(slot) + 1; }

// An object of a separator class in the host's own storage.
template <size_t Size>
class HostObject {
 public:
  // Calls the constructor as a plain function: under this ABI the object's address travels as the
  // first argument, so a void(void*) signature fits. No destructor of this wrapper tears the
  // object down, so each test must end with Destroy().
  HostObject(host::Library& library, const char* constructor) {
    // The fill gives a member the constructor leaves unset a conspicuous 0xEE pattern instead of a
    // zero that might pass for a proper value.
    std::memset(storage_, 0xEE, sizeof storage_);
    library.Find<void(void*)>(constructor)(storage_);
  }
  void* self() { return storage_; }

  // Function must name the object pointer as its first parameter, because the table entry is a
  // bare address and nothing passes the object implicitly. The cast is unchecked, so a wrong
  // signature compiles and fails only when called.
  template <class Function>
  Function* Slot(int slot) {
    // The table pointer occupies the first eight bytes of a polymorphic object. Slot 6, for
    // example, is read from entry 7, since the two destructor entries push everything after slot 0
    // up by one.
    void* const* table = *reinterpret_cast<void* const* const*>(storage_);
    return reinterpret_cast<Function*>(table[EntryOf(slot)]);
  }
  void* const* Table() const { return *reinterpret_cast<void* const* const*>(storage_); }

 private:
  // Eight-byte alignment suits the table pointer at the start of the object, which is loaded as a
  // whole pointer.
  alignas(8) unsigned char storage_[Size];
};

// The slots of a separator in the host's view.
template <class Object>
struct Slots {
  // Held by reference, so the slots act on the test's own storage and the wrapper must not outlive
  // the object.
  Object& object;
  // Slot 0 maps to entry 0, the complete destructor, which leaves the memory alone. Entry 1, the
  // deleting one, would try to free storage that was never allocated on the heap.
  void Destroy() { object.template Slot<void(void*)>(0)(object.self()); }
  // The word "template" is required because Object is a template parameter; without it the "<"
  // after Slot would parse as a comparison.
  void SetForwardIntent(int16_t intent) { object.template Slot<void(void*, int16_t)>(1)(object.self(), intent); }
  uint8_t GetForwardIsDefault() { return object.template Slot<uint8_t(void*)>(2)(object.self()); }
  void SetBackwardIntent(int16_t intent) { object.template Slot<void(void*, int16_t)>(3)(object.self(), intent); }
  uint8_t GetBackwardIsDefault() { return object.template Slot<uint8_t(void*)>(4)(object.self()); }
  int16_t GetCms() { return object.template Slot<int16_t(void*)>(5)(object.self()); }
  void GetSeparation(const VuDerev* color, void* values) {
    object.template Slot<void(void*, const VuDerev*, void*)>(6)(object.self(), color, values);
  }
  void SetSeparation(VuDerev* color, const void* values) {
    object.template Slot<void(void*, VuDerev*, const void*)>(7)(object.self(), color, values);
  }
  uint8_t GamutCheckAvailable() { return object.template Slot<uint8_t(void*)>(8)(object.self()); }
  void ColorInGamut(const VuDerev* color, uint8_t* answer) {
    object.template Slot<void(void*, const VuDerev*, uint8_t*)>(9)(object.self(), color, answer);
  }
  void GetInfo(KaSepContextInfo* info) {
    object.template Slot<void(void*, KaSepContextInfo*)>(10)(object.self(), info);
  }
};

// The exported members each slot of a class holds, in slot order.
void ExpectSlotsBoundTo(host::Library& library, void* const* table, const char* vtable,
                        const std::vector<const char*>& members) {
  // The object's table pointer is the exported table's address point, past
  // the offset to the top and the type information.
  EXPECT_EQ(static_cast<const void*>(table),
            static_cast<const void*>(library.Find<void*>(vtable) + 2));
  // Starts at 1 because members[0] is an empty placeholder for the destructor, kept so that the
  // index in the list equals the slot number.
  for (size_t slot = 1; slot < members.size(); ++slot) {
    // Comparing addresses also shows inheritance: where a class does not override a slot, the list
    // names the base class's symbol and the entry must be that very function.
    EXPECT_EQ(table[EntryOf(static_cast<int>(slot))], library.Find<void>(members[slot])) << members[slot];
  }
}

// Entry points with unmangled names, looked up once per loaded library. The pointers are good only
// while that library stays loaded.
struct Api {
  explicit Api(host::Library& library)
      : initFromPrefs(library.Find<uint8_t()>("KaInitFromPrefs")),
        clear(library.Find<void(VuDerev*)>("KaClear")),
        setLab(library.Find<void(VuDerev*, const float*)>("KaSetLab")),
        getXYZ(library.Find<void(const VuDerev*, float*)>("KaGetXYZ")),
        xyzToCMYK(library.Find<float*(float*, const float*)>("KaXYZToCMYK")) {}
  uint8_t (*initFromPrefs)();
  void (*clear)(VuDerev*);
  void (*setLab)(VuDerev*, const float*);
  void (*getXYZ)(const VuDerev*, float*);
  float* (*xyzToCMYK)(float*, const float*);

  // Builds a colour from Lab coordinates. The clear comes first because the local structure starts
  // uninitialised and setLab is not relied on to fill every field.
  VuDerev Lab(float L, float a, float b) const {
    VuDerev color;
    clear(&color);
    const float lab[3] = {L, a, b};
    setLab(&color, lab);
    return color;
  }
};

// A file that cannot be opened gives an empty string instead of an error, which the caller has to
// test for.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Covers the base class: both directions report the default, no gamut check is available, and the
// separation must agree with the library's own XYZ to CMYK conversion.
TEST(SeparatorVtable, PlainSeparatorThroughEverySlot) {
  host::Run({}, [](host::Library& library) {
    Api api(library);
    ASSERT_TRUE(api.initFromPrefs());
    HostObject<sizeof(KaSeparator)> object(library, "_ZN11KaSeparatorC1Ev");
    ExpectSlotsBoundTo(library, object.Table(), "_ZTV11KaSeparator",
                       {"", "_ZN11KaSeparator16SetForwardIntentEs", "_ZNK11KaSeparator19GetForwardIsDefaultEv",
                        "_ZN11KaSeparator17SetBackwardIntentEs", "_ZNK11KaSeparator20GetBackwardIsDefaultEv",
                        "_ZNK11KaSeparator6GetCmsEv", "_ZN11KaSeparator13GetSeparationEPK7VuDerevPv",
                        "_ZN11KaSeparator13SetSeparationEP7VuDerevPKv", "_ZNK11KaSeparator19GamutCheckAvailableEv",
                        "_ZN11KaSeparator12ColorInGamutEPK7VuDerevPh", "_ZNK11KaSeparator7GetInfoEP16KaSepContextInfo"});
    // The initialiser is not in the table, so it is called by its symbol. It passes intents 1 and
    // 2, which the setters below replace with 3 and 0; GetInfo must later show the replaced pair.
    library.Find<void(void*, const char*, int16_t, int16_t)>("_ZN11KaSeparator12IKaSeparatorEPKcss")(
        object.self(), "plain", 1, 2);
    Slots<decltype(object)> slots{object};
    slots.SetForwardIntent(3);
    slots.SetBackwardIntent(0);
    // These flags use 0xFF for true, not 1, so the whole byte is compared.
    EXPECT_EQ(slots.GetForwardIsDefault(), 0xFF);
    EXPECT_EQ(slots.GetBackwardIsDefault(), 0xFF);
    EXPECT_EQ(slots.GetCms(), 1);
    EXPECT_EQ(slots.GamutCheckAvailable(), 0);

    const VuDerev color = api.Lab(50, 20, -30);
    float values[4], xyz[3], expected[4];
    slots.GetSeparation(&color, values);
    api.getXYZ(&color, xyz);
    api.xyzToCMYK(expected, xyz);
    // Exact equality is deliberate: the same conversion on the same input has to give identical
    // floats, so a tolerance would only hide a different path.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(values[k], expected[k]) << k;
    VuDerev back;
    api.clear(&back);
    slots.SetSeparation(&back, values);
    EXPECT_NE(back.colorSpace, 0);  // set through XYZ
    // Starts at the opposite of the expected answer, so a call that writes nothing fails the
    // check.
    uint8_t inGamut = 0;
    slots.ColorInGamut(&color, &inGamut);
    EXPECT_EQ(inGamut, 0xFF);

    KaSepContextInfo info{};
    // The structure's size is filled in before GetInfo receives it; the remaining fields start at
    // zero.
    info.size = sizeof info;
    slots.GetInfo(&info);
    EXPECT_STREQ(info.path, "plain");
    EXPECT_EQ(info.forwardIntent, 3);
    EXPECT_EQ(info.backwardIntent, 0);
    EXPECT_EQ(info.cms, 1);
    EXPECT_EQ(info.forwardIsDefault, 0xFF);
    EXPECT_EQ(info.gamutCheckAvailable, 0);
    slots.Destroy();
  });
}

// A bare table whose every node is 0x40 (ink 191/255) and a gamut part that
// marks nothing printable.
std::string PhotoshopFile() {
  // Four header bytes with the third set to 1, then the table, two bytes 1 and 0, and the gamut
  // part. The count-and-character constructor is used since a string literal would stop at the
  // first zero byte.
  std::string file(4, '\0');
  file[2] = 1;
  // Stored bytes are inverted ink: 0x40 is 64, and 255 - 64 = 191, about 0.749 as a fraction. With
  // all nodes equal, interpolation gives that value for whatever colour is looked up.
  file += std::string(KaSepPhotoshop::kTableSize, '\x40');
  file += std::string(1, '\x01') + std::string(1, '\0') + std::string(KaSepPhotoshop::kGamutSize, '\0');
  return file;
}

// Covers a class that overrides part of the table. Slots 1, 3, 4, 7 and 10 must still hold the
// base class's functions, while the others hold its own.
TEST(SeparatorVtable, PhotoshopSeparatorThroughEverySlot) {
  host::Run({{"table.ps", PhotoshopFile()}}, [](host::Library& library) {
    Api api(library);
    ASSERT_TRUE(api.initFromPrefs());
    HostObject<sizeof(KaSepPhotoshop)> object(library, "_ZN14KaSepPhotoshopC1Ev");
    ExpectSlotsBoundTo(
        library, object.Table(), "_ZTV14KaSepPhotoshop",
        {"", "_ZN11KaSeparator16SetForwardIntentEs", "_ZNK14KaSepPhotoshop19GetForwardIsDefaultEv",
         "_ZN11KaSeparator17SetBackwardIntentEs", "_ZNK11KaSeparator20GetBackwardIsDefaultEv",
         "_ZNK14KaSepPhotoshop6GetCmsEv", "_ZN14KaSepPhotoshop13GetSeparationEPK7VuDerevPv",
         "_ZN11KaSeparator13SetSeparationEP7VuDerevPKv", "_ZNK14KaSepPhotoshop19GamutCheckAvailableEv",
         "_ZN14KaSepPhotoshop12ColorInGamutEPK7VuDerevPh", "_ZNK11KaSeparator7GetInfoEP16KaSepContextInfo"});
    Slots<decltype(object)> slots{object};
    EXPECT_EQ(slots.GetForwardIsDefault(), 0xFF);  // no table yet
    // Loads the table from its full path. The flag checked just above as 0xFF has to turn to 0
    // afterwards, so the two checks together tie the answer to the loaded table.
    library.Find<void(void*, const char*, int16_t, int16_t)>("_ZN14KaSepPhotoshop15IKaSepPhotoshopEPKcss")(
        object.self(), library.Path("table.ps").c_str(), 0, 1);
    slots.SetForwardIntent(2);
    slots.SetBackwardIntent(3);
    EXPECT_EQ(slots.GetForwardIsDefault(), 0);
    // Stays at the default even with a table loaded, since slot 4 is inherited: the file serves
    // the forward direction only.
    EXPECT_EQ(slots.GetBackwardIsDefault(), 0xFF);
    EXPECT_EQ(slots.GetCms(), 5);
    EXPECT_EQ(slots.GamutCheckAvailable(), 0xFF);

    const VuDerev color = api.Lab(62.5f, -10.25f, 33);
    float values[4];
    slots.GetSeparation(&color, values);
    // Float comparison allows a few units of rounding, which interpolating between equal nodes may
    // introduce.
    for (float value : values) EXPECT_FLOAT_EQ(value, 191.0f / 255.0f);
    VuDerev back;
    api.clear(&back);
    // Runs the base class's conversion through the inherited slot 7, so only a positive Y is asked
    // of the result, not a return to the original colour.
    slots.SetSeparation(&back, values);
    float xyz[3];
    api.getXYZ(&back, xyz);
    EXPECT_GT(xyz[1], 0.0f);
    // Preset to the true value, so the expected 0 has to be written by the call.
    uint8_t inGamut = 0xFF;
    slots.ColorInGamut(&color, &inGamut);
    EXPECT_EQ(inGamut, 0);

    KaSepContextInfo info{};
    info.size = sizeof info;
    slots.GetInfo(&info);
    EXPECT_EQ(std::string(info.path), library.Path("table.ps"));
    EXPECT_EQ(info.forwardIntent, 2);
    EXPECT_EQ(info.backwardIntent, 3);
    EXPECT_EQ(info.cms, 5);
    EXPECT_EQ(info.forwardIsDefault, 0);
    EXPECT_EQ(info.backwardIsDefault, 0xFF);
    EXPECT_EQ(info.gamutCheckAvailable, 0xFF);
    slots.Destroy();
  });
}

// Covers the class that overrides every slot except GetInfo and separates through an ICC profile.
TEST(SeparatorVtable, ProfileSeparatorThroughEverySlot) {
  const std::string fogra = ReadText(std::string(TINTEX_FIXTURE_PROFILES) + "/FOGRA39L_gamt.icc");
  // Stops here if the fixture is missing, before an empty profile could cause less obvious
  // failures further down.
  ASSERT_FALSE(fogra.empty());
  host::Run({{"colour/fogra.icc", fogra}}, [](host::Library& library) {
    // Points the library at the directory holding the profile. It must be set before the separator
    // is initialised below with the bare name "fogra.icc".
    setenv("KU_COLOR", library.Path("colour").c_str(), 1);
    Api api(library);
    ASSERT_TRUE(api.initFromPrefs());
    HostObject<sizeof(KaSepColorSync2)> object(library, "_ZN15KaSepColorSync2C1Ev");
    ExpectSlotsBoundTo(
        library, object.Table(), "_ZTV15KaSepColorSync2",
        {"", "_ZN15KaSepColorSync216SetForwardIntentEs", "_ZNK15KaSepColorSync219GetForwardIsDefaultEv",
         "_ZN15KaSepColorSync217SetBackwardIntentEs", "_ZNK15KaSepColorSync220GetBackwardIsDefaultEv",
         "_ZNK15KaSepColorSync26GetCmsEv", "_ZN15KaSepColorSync213GetSeparationEPK7VuDerevPv",
         "_ZN15KaSepColorSync213SetSeparationEP7VuDerevPKv", "_ZNK15KaSepColorSync219GamutCheckAvailableEv",
         "_ZN15KaSepColorSync212ColorInGamutEPK7VuDerevPh", "_ZNK11KaSeparator7GetInfoEP16KaSepContextInfo"});
    library.Find<void(void*, const char*, int16_t, int16_t)>("_ZN15KaSepColorSync216IKaSepColorSync2EPKcss")(
        object.self(), "fogra.icc", 1, 1);
    Slots<decltype(object)> slots{object};
    slots.SetForwardIntent(0);
    slots.SetBackwardIntent(1);
    EXPECT_EQ(slots.GetForwardIsDefault(), 0);
    EXPECT_EQ(slots.GetBackwardIsDefault(), 0);
    EXPECT_EQ(slots.GetCms(), 4);
    EXPECT_EQ(slots.GamutCheckAvailable(), 0xFF);

    // A dark blue (much cyan, little yellow) and a mid grey, in gamut; a
    // saturated green beyond any press is out of gamut.
    const VuDerev blue = api.Lab(30, 10, -40);
    const VuDerev grey = api.Lab(50, 0, 0);
    // Preset below zero, so an untouched array cannot satisfy the cyan check.
    float values[4] = {-1, -1, -1, -1};
    slots.GetSeparation(&blue, values);
    EXPECT_GT(values[0], 0.5f);
    EXPECT_LT(values[2], values[0]);
    VuDerev back;
    api.clear(&back);
    slots.SetSeparation(&back, values);
    // This class hands the colour back as Lab, unlike the plain separator, whose result is set
    // through XYZ.
    EXPECT_EQ(back.colorSpace, kKaSpaceLab);
    uint8_t inGamut = 0xEE;
    slots.ColorInGamut(&grey, &inGamut);
    // In gamut is 1 here, where the plain separator answers 0xFF; a host should therefore test for
    // non-zero.
    EXPECT_EQ(inGamut, 1);
    const VuDerev green = api.Lab(60, -120, 100);
    // The variable still holds 1 from the grey, so the 0 must come from this call.
    slots.ColorInGamut(&green, &inGamut);
    EXPECT_EQ(inGamut, 0);

    KaSepContextInfo info{};
    info.size = sizeof info;
    slots.GetInfo(&info);
    EXPECT_STREQ(info.path, "fogra.icc");
    EXPECT_EQ(info.cms, 4);
    EXPECT_EQ(info.forwardIsDefault, 0);
    EXPECT_EQ(info.backwardIsDefault, 0);
    EXPECT_EQ(info.gamutCheckAvailable, 0xFF);
    slots.Destroy();
  });
}

}  // namespace
