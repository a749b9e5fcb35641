/*
 * Converts field values to and from JSON and redirects references after a tree has been copied.
 * Readers test type, size and range, report a mismatch through the LoadContext and return false.
 * References are not resolved here: the reader hands the context a request whose apply function
 * fills the field. Records are walked through their TypeInfo, which leads back into the codec of
 * each field. Floats go through ShortestDouble on the way out so that files keep short decimals.
 */
#include "engine/data/FieldCodec.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

namespace hh {

namespace codec {

// Casting 0.1f straight to double would give 0.10000000149011612. Printing the float gives "0.1",
// and parsing that as a double gives the value JSON writes as 0.1.
double ShortestDouble(float value) {
    // Infinity and NaN have no decimal form and pass through; nlohmann writes them as null.
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buf[64];
    // One byte is held back because to_chars adds no terminator and strtod needs one.
    auto res = std::to_chars(buf, buf + sizeof(buf) - 1, value);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// Accepts whole and fractional numbers but not numeric strings. out is assigned before the finite
// test, so its value means nothing when this returns false.
bool ReadNumber(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

// Needs exactly count elements, and count may be at most 4, the size of the local buffer. Reports
// expected as the error text for a wrong shape and for a bad element alike.
bool ReadFloats(const nlohmann::json& j, float* out, size_t count, LoadContext& ctx, const char* expected) {
    if (!j.is_array() || j.size() != count) {
        ctx.Error(expected);
        return false;
    }
    float values[4] = {};
    for (size_t i = 0; i < count; ++i) {
        double d = 0;
        // The range is tested before the cast because converting a double beyond float's range is
        // undefined; 1e39 is refused here.
        if (!ReadNumber(j[i], d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            ctx.Error(expected);
            return false;
        }
        values[i] = static_cast<float>(d);
    }
    // Copied only once each element has passed, so a refused array leaves out unchanged.
    std::memcpy(out, values, count * sizeof(float));
    return true;
}

std::string ObjectRefText(const GameObject* object) {
    return object ? "#" + object->Path() : std::string();
}

std::string ComponentRefText(const Component* component) {
    if (!component) return {};
    // A detached component has no object to ask for a path, so the text becomes "#(detached)/"
    // plus the type name.
    std::string path = component->attached() ? component->gameObject().Path() : std::string("(detached)");
    return "#" + path + "/" + component->TypeName();
}

// Null means either no original or an object outside the copied tree. Ref<GameObject>::Remap
// treats both alike and keeps the reference it had.
GameObject* MappedObject(const GameObject* original, const CloneMap& map) {
    if (!original) return nullptr;
    auto it = map.find(original);
    return it == map.end() ? nullptr : it->second;
}

// Finds the counterpart by position among components of the same type. For the second Light in
// Light, Sound, Light the ordinal is 1, so the second live Light of the copy is returned.
Component* MappedComponent(const Component* original, const CloneMap& map) {
    if (!original || !original->attached()) return nullptr;
    GameObject* copy = MappedObject(&original->gameObject(), map);
    if (!copy) return nullptr;
    // The copy has the same components in the same order; count among those of the same type so that a
    // component that could not be copied does not shift the others.
    const char* type = original->TypeName();
    size_t ordinal = 0;
    for (const auto& c : original->gameObject().components()) {
        // Removed components are skipped in both loops so that the two counts agree. Type names
        // are compared as text, not by pointer.
        if (c->IsRemoved() || std::strcmp(c->TypeName(), type) != 0) continue;
        if (c.get() == original) break;
        ++ordinal;
    }
    for (const auto& c : copy->components()) {
        if (c->IsRemoved() || std::strcmp(c->TypeName(), type) != 0) continue;
        // Compares before decrementing: an ordinal of 1 fails on the first match and becomes 0,
        // then succeeds on the second.
        if (ordinal-- == 0) return c.get();
    }
    // The copy has fewer components of this type than the ordinal needs; Ref<T>::Remap then leaves
    // its reference alone.
    return nullptr;
}

bool IsNull(const nlohmann::json& j) {
    return j.is_null();
}

void WriteComponentRef(const Component* component, nlohmann::json& out) {
    if (component)
        out = ComponentRefText(component);
    else
        out = nullptr;
}

bool ListSize(const nlohmann::json& j, size_t& count, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected an array");
        return false;
    }
    count = j.size();
    return true;
}

// The index is not checked and must be below the count from ListSize; reading past the end of a
// const array is undefined.
const nlohmann::json& ListItem(const nlohmann::json& j, size_t index) {
    return j[index];
}

// Called before any element is appended, so an empty vector is written as [] and not as null.
void WriteEmptyList(nlohmann::json& out) {
    out = nlohmann::json::array();
}

// The returned reference holds only until the next append, which may move the elements. Fill each
// one before asking for another.
nlohmann::json& AppendItem(nlohmann::json& list) {
    list.push_back(nullptr);
    return list.back();
}

// name points into j, so the token must not outlive it. A value such as 3.0 is stored as a
// floating number and gives neither name nor integer, although the int codec accepts it.
EnumToken EnumTokenOf(const nlohmann::json& j) {
    EnumToken token;
    if (j.is_string()) token.name = &j.get_ref<const std::string&>();
    if (j.is_number_integer()) {
        token.isInteger = true;
        token.number = j.get<long long>();
    }
    return token;
}

void WriteName(const char* name, nlohmann::json& out) {
    out = name;
}
void WriteInteger(long long value, nlohmann::json& out) {
    out = value;
}

// Walks the keys present in the JSON, not the described fields, which is why absent fields keep
// their values. It carries on after a bad field so that one pass reports several errors; when it
// returns false, the other fields may already have been written.
bool ReadRecord(const nlohmann::json& j, void* record, const TypeInfo& info, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object with the fields of " + info.name);
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Held in a named variable so that it lasts for the whole iteration and errors are
        // reported under this key.
        auto nested = ctx.EnterField(it.key());
        const FieldInfo* f = info.FindField(it.key());
        if (!f) {
            ctx.Error("unknown field of " + info.name);
            ok = false;
            continue;
        }
        if (!f->read(f->address(record), it.value(), ctx)) ok = false;
    }
    return ok;
}

void WriteRecord(const void* record, const TypeInfo& info, nlohmann::json& out) {
    // Set first so that a record without fields becomes {}. Indexing by name then creates the null
    // value that each field's write fills.
    out = nlohmann::json::object();
    // Writing changes nothing; addresses are worked out through the non-const accessor.
    for (const FieldInfo& f : info.fields) f.write(f.address(const_cast<void*>(record)), out[f.name]);
}

// Visits the described fields without testing their type; for codecs with no Remap the call does
// nothing.
void RemapRecord(void* record, const TypeInfo& info, const CloneMap& map) {
    for (const FieldInfo& f : info.fields) f.remap(f.address(record), map);
}

}  // namespace codec

// ------------------------------------------------------------------------------------------ scalars

void FieldCodec<bool>::Write(bool v, nlohmann::json& out) {
    out = v;
}
void FieldCodec<int>::Write(int v, nlohmann::json& out) {
    out = v;
}
void FieldCodec<float>::Write(float v, nlohmann::json& out) {
    out = codec::ShortestDouble(v);
}
void FieldCodec<double>::Write(double v, nlohmann::json& out) {
    out = v;
}
void FieldCodec<std::string>::Write(const std::string& v, nlohmann::json& out) {
    out = v;
}

bool FieldCodec<bool>::Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error("expected true or false");
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool FieldCodec<int>::Read(const nlohmann::json& j, int& out, LoadContext& ctx) {
    double d = 0;
    // Accepts 3 and 3.0 but refuses 2.5, since truncation changes it.
    if (!codec::ReadNumber(j, d) || std::trunc(d) != d) {
        ctx.Error("expected a whole number");
        return false;
    }
    if (j.is_number_integer()) {
        // Values above the long long range are clamped before the conversion. Otherwise
        // 18446744073709551615 would turn into -1 and pass the int range test below; clamped, it
        // fails it.
        long long v = j.is_number_unsigned() &&
                              j.get<unsigned long long>() >
                                  static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                          ? std::numeric_limits<long long>::max()
                          : j.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            ctx.Error(j.dump() + " is out of range for a whole number");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    // Reached by whole numbers written as fractions or with exponents, such as 3e9. The test
    // precedes the cast because casting an out-of-range double to int is undefined.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        ctx.Error(j.dump() + " is out of range for a whole number");
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool FieldCodec<float>::Read(const nlohmann::json& j, float& out, LoadContext& ctx) {
    double d = 0;
    if (!codec::ReadNumber(j, d)) {
        ctx.Error("expected a number");
        return false;
    }
    // Only magnitudes that are too large are refused. One too small for a float, such as 1e-60,
    // becomes 0 without an error.
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        ctx.Error(j.dump() + " is out of range for a float");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool FieldCodec<double>::Read(const nlohmann::json& j, double& out, LoadContext& ctx) {
    if (!codec::ReadNumber(j, out)) {
        ctx.Error("expected a number");
        return false;
    }
    return true;
}

bool FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a string");
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// ------------------------------------------------------------------------------------------ math

bool FieldCodec<Vec2>::Read(const nlohmann::json& j, Vec2& out, LoadContext& ctx) {
    float v[2];
    if (!codec::ReadFloats(j, v, 2, ctx, "expected an array of 2 numbers")) return false;
    out = {v[0], v[1]};
    return true;
}

void FieldCodec<Vec2>::Write(const Vec2& v, nlohmann::json& out) {
    // A braced list of numbers becomes a JSON array; nlohmann makes an object only when each
    // element is itself a pair starting with a string.
    out = {codec::ShortestDouble(v.x), codec::ShortestDouble(v.y)};
}

bool FieldCodec<Vec3>::Read(const nlohmann::json& j, Vec3& out, LoadContext& ctx) {
    float v[3];
    if (!codec::ReadFloats(j, v, 3, ctx, "expected an array of 3 numbers")) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

void FieldCodec<Vec3>::Write(const Vec3& v, nlohmann::json& out) {
    out = {codec::ShortestDouble(v.x), codec::ShortestDouble(v.y), codec::ShortestDouble(v.z)};
}

bool FieldCodec<Quat>::Read(const nlohmann::json& j, Quat& out, LoadContext& ctx) {
    float v[3];
    if (!codec::ReadFloats(j, v, 3, ctx, "expected an array of 3 numbers (Euler angles in degrees)"))
        return false;
    // The file holds three angles, not the four quaternion components, so the rotation is rebuilt
    // from them.
    out = Quat::Euler(v[0], v[1], v[2]);
    return true;
}

void FieldCodec<Quat>::Write(const Quat& v, nlohmann::json& out) {
    // Uses the Vec3 writer so that the result has the three-number shape Read expects.
    FieldCodec<Vec3>::Write(v.EulerAngles(), out);
}

namespace {

// Returns 0 to 15, or -1 for a character that is not a hex digit, which the colour reader must
// test before using the value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr const char* kColorExpected =
    "expected a colour: [r, g, b] or [r, g, b, a] with components in 0..1, or \"#rrggbb\" or \"#rrggbbaa\"";

}  // namespace

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            ctx.Error(kColorExpected);
            return false;
        }
        // Alpha starts at 255, so "#rrggbb" is opaque.
        int bytes[4] = {0, 0, 0, 255};
        // Takes two digits at a time after the '#'. For "#ff8000", i runs over 0, 2 and 4 and
        // gives 255, 128 and 0; the nine-character form adds i = 6 for alpha. The length test
        // above keeps s[i + 2] inside the string.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) {
                ctx.Error(kColorExpected);
                return false;
            }
            bytes[i / 2] = hi * 16 + lo;
        }
        out = Color::Bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        ctx.Error(kColorExpected);
        return false;
    }
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        double d = 0;
        // Out-of-range components are refused, not clamped, so [255, 128, 0] is an error and not
        // white.
        if (!codec::ReadNumber(j[i], d) || d < 0.0 || d > 1.0) {
            ctx.Error(kColorExpected);
            return false;
        }
        v[i] = static_cast<float>(d);
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

void FieldCodec<Color>::Write(const Color& v, nlohmann::json& out) {
    // Writes four numbers whatever form was read, so "#ff8000" is saved as an array with its
    // alpha.
    out = {codec::ShortestDouble(v.r), codec::ShortestDouble(v.g), codec::ShortestDouble(v.b),
           codec::ShortestDouble(v.a)};
}

// ------------------------------------------------------------------------------------------ references

bool FieldCodec<Ref<GameObject>>::Read(const nlohmann::json& j, Ref<GameObject>& out, LoadContext& ctx) {
    if (j.is_null()) {
        // Null clears the field at once and needs no request.
        out = nullptr;
        return true;
    }
    RefRequest r;
    if (!ctx.ParseReference(j, r)) return false;
    // "#id/Type" names a component, which this field cannot hold.
    if (!r.componentType.empty()) {
        ctx.Error("expected an object reference \"#objectId\", not the component reference " + j.dump());
        return false;
    }
    r.wantsObject = true;
    r.targetLabel = "GameObject";
    // The request keeps the field's address, so the field must stay where it is until apply has
    // run. Returning true below means only that the text was well formed.
    Ref<GameObject>* target = &out;
    r.apply = [target](GameObject* o, Component*) { *target = o; };
    ctx.Reference(std::move(r));
    return true;
}

// Writes the object's current path after the '#', or null when the reference is empty.
void FieldCodec<Ref<GameObject>>::Write(const Ref<GameObject>& v, nlohmann::json& out) {
    if (v)
        out = codec::ObjectRefText(v.get());
    else
        out = nullptr;
}

void FieldCodec<Ref<GameObject>>::Remap(Ref<GameObject>& v, const CloneMap& map) {
    // A reference to something outside the copied tree is kept, so the copy and the original go on
    // sharing that target.
    if (GameObject* copy = codec::MappedObject(v.get(), map)) v = copy;
}

}  // namespace hh
