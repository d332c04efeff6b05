// The type-name reader against what the C++ library's demangler writes for the same names (the
// expected texts below are its output), and against the compiler's own names for our types.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeNameReader.h"

namespace {

struct Case {
    const char* mangled;
    const char* written;
};

TEST(TypeNameReader, WritesNamesAsTheLibraryDemanglerDoes) {
    const Case cases[] = {
        {"i", "int"},
        {"Dn", "std::nullptr_t"},
        {"Pv", "void*"},
        {"PKc", "char const*"},
        {"A4_i", "int [4]"},
        {"24OnFinishCheckCrowdNumber", "OnFinishCheckCrowdNumber"},
        {"N6engine9TransformE", "engine::Transform"},
        {"N6engine12_GLOBAL__N_17IdTableE", "engine::(anonymous namespace)::IdTable"},
        {"N6engine3RefINS_9TransformEEE", "engine::Ref<engine::Transform>"},
        {"NSt3__26vectorIiNS_9allocatorIiEEEE", "std::__2::vector<int, std::__2::allocator<int> >"},
        {"N1a1bIiE1cIfEE", "a::b<int>::c<float>"},
        {"N6engine5ArrayIA3_fEE", "engine::Array<float [3]>"},
        {"NSt3__210shared_ptrIA_dE27__shared_ptr_default_deleteIS1_dEE",
         "std::__2::shared_ptr<double []>::__shared_ptr_default_delete<double [], double>"},
        {"N6engine6VectorIKPS_4NodeEE", "engine::Vector<engine* const, Node>"},
        {"NSt3__28functionIFvvEEE", "std::__2::function<void ()>"},
        {"NSt3__28functionIFviRKdEEE", "std::__2::function<void (int, double const&)>"},
        {"FNSt3__28optionalIN6engine4Vec2EEERNS1_5SceneEE", "std::__2::optional<engine::Vec2> (engine::Scene&)"},
        {"PFviE", "void (*)(int)"},
        {"N1a1bIPFvvEEE", "a::b<void (*)()>"},
        {"N1a1bIRA3_iEE", "a::b<int (&) [3]>"},
        {"N3foo3BarILi3ELb1EEE", "foo::Bar<3, true>"},
        {"N3foo3BarILin3EEE", "foo::Bar<-3>"},
        {"N3foo3BarILm3ELj2ELl1ELx4ELy5ELc65EEE", "foo::Bar<3ul, 2u, 1l, 4ll, 5ull, (char)65>"},
        {"N3foo3BarIJidEEE", "foo::Bar<int, double>"},
        {"N6engine17BasicListenerListINS_14NoListenerLockEJEE6AnchorE",
         "engine::BasicListenerList<engine::NoListenerLock>::Anchor"},
        {"N6engine17BasicListenerListINSt3__215recursive_mutexEJNS_8LogLevelENS1_17basic_string_viewIcNS1_11char_"
         "traitsIcEEEEEE6AnchorE",
         "engine::BasicListenerList<std::__2::recursive_mutex, engine::LogLevel, std::__2::basic_string_view<char, "
         "std::__2::char_traits<char> > >::Anchor"},
        {"NSt3__220__shared_ptr_pointerIPdNS_10shared_ptrIA_dE27__shared_ptr_default_deleteIS3_dEENS_9allocatorIdEEEE",
         "std::__2::__shared_ptr_pointer<double*, std::__2::shared_ptr<double []>::__shared_ptr_default_delete<double "
         "[], double>, std::__2::allocator<double> >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mangled);
        const std::optional<std::string> written = engine::ReadMangledTypeName(c.mangled);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(*written, c.written);
    }
}

// Names it does not read, and text that is no name at all, give nothing (the caller shows the
// mangled name), never a wrong name or a read past the end.
TEST(TypeNameReader, GivesNothingForWhatItDoesNotRead) {
    const char* const refused[] = {
        "",
        "N3fooUt_E",                           // an unnamed type
        "N1a1bIM1cFvvEEE",                     // a member pointer
        "ZN3app5StartEvE3$_0",                 // a name local to a function
        "N6engine9TransformE!",                // trailing text
        "N6engine9Transform",                  // no end
        "N6engine99TransformE",                // a length past the end
        "N6engine3RefINS4_9TransformEEE",      // a back-reference to nothing yet
        "N6engine3RefINS_9TransformEE",        // template arguments left open
        "N3foo3BarILb2EEE",                    // a truth value of 2
        "99999999999999999999999999999999a",  // a length beyond any text
        "Q",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(engine::ReadMangledTypeName(name).has_value());
    }
}

TEST(TypeNameReader, ReadsTheCompilersNamesOfOurTypes) {
    EXPECT_EQ(engine::ReadableTypeName(typeid(engine::Transform)), "engine::Transform");
    EXPECT_EQ(engine::ReadableTypeName(typeid(engine::Ref<engine::Transform>)), "engine::Ref<engine::Transform>");
    EXPECT_EQ(engine::ReadableTypeName(typeid(std::map<int, float>*)).substr(0, 5), "std::");
    EXPECT_EQ(engine::ReadableTypeName(typeid(const char*)), "char const*");
    EXPECT_NE(engine::ReadableTypeName(typeid(std::function<void(int)>)).find("function<void (int)>"), std::string::npos);
    const auto lambda = [] {};
    EXPECT_EQ(engine::ReadableTypeName(typeid(lambda)), typeid(lambda).name());  // not read: shown as it is
}

}  // namespace
