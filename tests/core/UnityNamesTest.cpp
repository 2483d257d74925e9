// The files of one folder compile as one in a unity build (cmake/Unity.cmake), so the names a file
// keeps to itself (an anonymous namespace, `static`) meet its neighbours' there. A same name of another
// signature does not fail to compile: a call binds to whichever overload fits best, the neighbour's
// included. This test reads every folder of src/ and tests/ and names each file-local name that two of
// its files declare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text without comments, literals and preprocessor lines; what is left is only code.
std::string CodeOnly(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    bool lineStart = true;
    for (std::size_t i = 0; i < in.size();) {
        const char c = in[i];
        if (lineStart && (c == ' ' || c == '\t')) {
            out += c;
            ++i;
            continue;
        }
        if (lineStart && c == '#') {  // a directive, with its continued lines
            while (i < in.size() && !(in[i] == '\n' && in[i - 1] != '\\')) ++i;
            continue;
        }
        lineStart = c == '\n';
        if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
            while (i < in.size() && in[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
            const auto end = in.find("*/", i + 2);
            i = end == std::string::npos ? in.size() : end + 2;
            out += ' ';
            continue;
        }
        if (c == 'R' && i + 1 < in.size() && in[i + 1] == '"' && (i == 0 || !IdentChar(in[i - 1]) || in[i - 1] == 'u' || in[i - 1] == '8' ||
                                                                 in[i - 1] == 'L' || in[i - 1] == 'U')) {
            const auto open = in.find('(', i + 2);
            const std::string close = ")" + in.substr(i + 2, open - i - 2) + "\"";
            const auto end = in.find(close, open);
            i = end == std::string::npos ? in.size() : end + close.size();
            out += ' ';
            continue;
        }
        // A quote after a digit is a digit separator (1'000), not a character.
        if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(in[i - 1]))))) {
            ++i;
            while (i < in.size() && in[i] != c) i += in[i] == '\\' ? 2 : 1;
            ++i;
            out += ' ';
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::vector<std::string> Tokens(const std::string& code) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < code.size();) {
        if (std::isspace(static_cast<unsigned char>(code[i]))) {
            ++i;
        } else if (IdentChar(code[i])) {
            const std::size_t start = i;
            while (i < code.size() && IdentChar(code[i])) ++i;
            tokens.push_back(code.substr(start, i - start));
        } else if (code.compare(i, 2, "::") == 0) {
            tokens.emplace_back("::");
            i += 2;
        } else {
            tokens.emplace_back(1, code[i++]);
        }
    }
    return tokens;
}

bool IsIdentifier(const std::string& t) { return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_'); }

// A macro call (TEST(...), Q_OBJECT) is no name of the file's own.
bool IsMacroName(const std::string& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'; });
}

// The name one declaration at namespace scope introduces ("" for none): a type, an alias, a function
// or a variable. `statement` runs up to the token that ends it or opens its body.
std::string DeclaredName(const std::vector<std::string>& statement) {
    std::size_t i = 0;
    const auto skipBalanced = [&](const char* open, const char* close) {
        int depth = 0;
        for (; i < statement.size(); ++i) {
            if (statement[i] == open) ++depth;
            if (statement[i] == close && --depth == 0) {
                ++i;
                return;
            }
        }
    };
    while (i < statement.size() && (statement[i] == "template" || statement[i] == "[")) {
        if (statement[i] == "template") {
            ++i;
            skipBalanced("<", ">");
        } else {
            skipBalanced("[", "]");
        }
    }
    if (i >= statement.size()) return {};
    const std::string& first = statement[i];
    if (first == "using") {
        return i + 2 < statement.size() && IsIdentifier(statement[i + 1]) && statement[i + 1] != "namespace" && statement[i + 2] == "="
                   ? statement[i + 1]
                   : std::string();
    }
    if (first == "static_assert" || first == "friend" || first == "namespace" || first == "extern") return {};
    if (first == "struct" || first == "class" || first == "union" || first == "enum") {
        for (std::size_t j = i + 1; j < statement.size(); ++j) {
            if (statement[j] == "class" || statement[j] == "struct" || statement[j] == "final") continue;
            if (statement[j] == "[") {
                i = j;
                skipBalanced("[", "]");
                j = i - 1;
                continue;
            }
            return IsIdentifier(statement[j]) ? statement[j] : std::string();
        }
        return {};
    }
    if (first == "typedef") {
        std::string last;
        for (; i < statement.size(); ++i)
            if (IsIdentifier(statement[i])) last = statement[i];
        return last;
    }
    // An operator is overloaded by design.
    if (std::find(statement.begin(), statement.end(), "operator") != statement.end()) return {};
    // A function or a variable: the name stands before its parameters, its initialiser or its end.
    static const std::set<std::string> kOperators = {"decltype", "alignas", "noexcept", "sizeof", "requires"};
    for (; i < statement.size(); ++i) {
        const std::string& t = statement[i];
        if (t == "<") {
            skipBalanced("<", ">");
            --i;
            continue;
        }
        if (t != "(" && t != "=" && t != "[" && t != "{" && t != ";") continue;
        if (i == 0) return {};
        const std::string& name = statement[i - 1];
        if (kOperators.contains(name) && t == "(") {
            skipBalanced("(", ")");
            --i;
            continue;
        }
        if (!IsIdentifier(name) || (i >= 2 && statement[i - 2] == "::")) return {};
        if (t == "(" && IsMacroName(name)) return {};
        return name;
    }
    return !statement.empty() && IsIdentifier(statement.back()) ? statement.back() : std::string();
}

// The names a file keeps to itself, each with the named namespaces around it ("core::At"): declared at
// namespace scope inside an anonymous namespace, or with `static` outside one. Only a name of the same
// namespace meets another file's in a unity build.
std::set<std::string> FileLocalNames(const std::string& text) {
    std::set<std::string> names;
    enum class Scope { Anonymous, Named, Other };
    std::vector<Scope> scopes;
    std::vector<std::string> path;  // the named namespaces open, one entry per Named scope
    std::vector<std::string> statement;
    bool declared = false;  // the current statement's name is taken
    const auto atNamespaceScope = [&] { return std::none_of(scopes.begin(), scopes.end(), [](Scope s) { return s == Scope::Other; }); };
    const auto take = [&] {
        if (declared || statement.empty()) return;
        declared = true;
        const bool anonymous = std::find(scopes.begin(), scopes.end(), Scope::Anonymous) != scopes.end();
        const bool isStatic = std::find(statement.begin(), statement.end(), "static") != statement.end();
        if (!anonymous && !isStatic) return;
        const std::string name = DeclaredName(statement);
        if (name.empty()) return;
        std::string qualified;
        for (const std::string& ns : path) qualified += ns + "::";
        names.insert(qualified + name);
    };
    int parens = 0;
    for (const std::string& t : Tokens(CodeOnly(text))) {
        const bool nsScope = atNamespaceScope();
        if (t == "(") ++parens;
        if (t == ")") --parens;
        if (t == "{") {
            if (nsScope && !statement.empty() && (statement[0] == "namespace" || (statement.size() > 1 && statement[0] == "inline" && statement[1] == "namespace"))) {
                scopes.push_back(statement.back() == "namespace" ? Scope::Anonymous : Scope::Named);
                if (scopes.back() == Scope::Named) {
                    std::string name;  // a::b written at once is one entry
                    for (std::size_t j = statement[0] == "inline" ? 2 : 1; j < statement.size(); ++j) name += statement[j];
                    path.push_back(name);
                }
            } else if (nsScope && statement.size() == 1 && statement[0] == "extern") {
                scopes.push_back(Scope::Named);  // extern "C" { ... }
                path.emplace_back();
            } else {
                if (nsScope && parens == 0) take();
                scopes.push_back(Scope::Other);
            }
            if (scopes.back() != Scope::Other) {
                statement.clear();
                declared = false;
            }
            continue;
        }
        if (t == "}") {
            const Scope closed = scopes.empty() ? Scope::Other : scopes.back();
            if (!scopes.empty()) scopes.pop_back();
            if (closed == Scope::Named && !path.empty()) path.pop_back();
            // A function's body ends its declaration; a type's or an initialiser's goes on to its ';'.
            if (closed != Scope::Other || (atNamespaceScope() && !statement.empty() && statement.back() == ")")) {
                statement.clear();
                declared = false;
            }
            continue;
        }
        if (!nsScope) continue;
        if (t == ";" && parens == 0) {
            take();
            statement.clear();
            declared = false;
            continue;
        }
        statement.push_back(t);
        if (t == "=" && parens == 0) take();
    }
    return names;
}

// The files a CMakeLists.txt below `root` names for compiling apart (SKIP_UNITY_BUILD_INCLUSION). A list
// given by a variable is not read: what it holds joins its group in some build (the engine's files
// under the sanitizers), so its names are held to the rule.
std::set<fs::path> CompiledApart(const fs::path& root) {
    std::set<fs::path> apart;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename() != "CMakeLists.txt") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string cmake = text.str();
        for (std::size_t at = cmake.find("set_source_files_properties("); at != std::string::npos;
             at = cmake.find("set_source_files_properties(", at + 1)) {
            const std::size_t open = at + std::string_view("set_source_files_properties(").size();
            std::stringstream call(cmake.substr(open, cmake.find(')', open) - open));
            if (call.str().find("SKIP_UNITY_BUILD_INCLUSION") == std::string::npos) continue;
            std::string word;
            while (call >> word)
                if (word.size() > 4 && word.ends_with(".cpp") && word.find('$') == std::string::npos)
                    apart.insert(fs::weakly_canonical(entry.path().parent_path() / word));
        }
    }
    return apart;
}

// Folder -> name -> the files that keep it to themselves.
using Clashes = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

Clashes ClashesBelow(const fs::path& root) {
    const std::set<fs::path> apart = CompiledApart(root);
    std::map<fs::path, std::vector<fs::path>> folders;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".cpp" && !apart.contains(fs::weakly_canonical(entry.path())))
            folders[entry.path().parent_path()].push_back(entry.path());
    Clashes clashes;
    for (const auto& [folder, files] : folders) {
        std::map<std::string, std::vector<std::string>> holders;
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            for (const std::string& name : FileLocalNames(text.str())) holders[name].push_back(file.filename().string());
        }
        for (auto& [name, in] : holders) {
            std::sort(in.begin(), in.end());
            if (in.size() > 1) clashes[fs::relative(folder, root.parent_path()).generic_string()][name] = in;
        }
    }
    return clashes;
}

std::string Describe(const Clashes& clashes) {
    std::string text;
    for (const auto& [folder, names] : clashes)
        for (const auto& [name, files] : names) {
            text += folder + ": " + name + " in";
            for (const auto& f : files) text += " " + f;
            text += "\n";
        }
    return text;
}

// The folders whose files compile in unity groups: each one whose CMakeLists.txt groups its targets.
std::vector<fs::path> UnityRoots(const fs::path& project) {
    std::vector<fs::path> roots;
    for (auto it = fs::recursive_directory_iterator(project); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && (it->path().filename().string().starts_with(".") || it->path().filename().string().starts_with("build"))) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().filename() != "CMakeLists.txt") continue;
        std::ifstream in(it->path());
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("vrel_unity_by_folder(") != std::string::npos) roots.push_back(it->path().parent_path());
    }
    return roots;
}

TEST(UnityNames, FileLocalNamesDifferWithinEachFolder) {
    const fs::path project = fs::path(VREL_SOURCE).parent_path();
    const std::vector<fs::path> roots = UnityRoots(project);
    EXPECT_GE(roots.size(), 3u);  // the core, the windows and the tests at least
    for (const fs::path& root : roots) {
        SCOPED_TRACE(root.string());
        const Clashes clashes = ClashesBelow(root);
        EXPECT_TRUE(clashes.empty()) << "names kept to one file that another file of its folder keeps too:\n" << Describe(clashes);
    }
}

// What the reading takes for a file's own name, and what it leaves: the clash the check is for (two
// files of one folder each with a local At of its own signature) is found.
TEST(UnityNames, TheReadingFindsEveryKindOfFileLocalName) {
    const std::string text = R"(
#include "x.h"
#define LONG_MACRO(a) \
    int NotAName(a)
namespace core {
namespace {
constexpr std::size_t At(int i) { return static_cast<std::size_t>(i); }
template <class T> T Twice(T v) { return v + v; }
struct Window { int da = 1; };
enum class Kind : uint8_t { A, B };
using Row = std::array<int, 3>;
const std::array<int, 3> kTable = {1, 2, 3};
int Declared(int a, int b = 3);
const char* kText = "namespace { int Quoted(); }";  // namespace { int Commented(); }
TEST(Fixture, Case) { int inner = 0; }
}  // namespace
static long long Counted(long long v) { return v; }
int Public(int v) { static int kept = 0; return v + kept; }
void Object::Member() {}
namespace named {
int AlsoPublic();
}
}  // namespace core
)";
    const std::set<std::string> expected = {"core::At",     "core::Twice",    "core::Window", "core::Kind",   "core::Row",
                                            "core::kTable", "core::Declared", "core::kText",  "core::Counted"};
    EXPECT_EQ(FileLocalNames(text), expected);

    const fs::path folder = fs::temp_directory_path() / ("vrel_unity_names_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                                         std::to_string(reinterpret_cast<std::uintptr_t>(&text)));
    fs::remove_all(folder);
    fs::create_directories(folder / "engine");
    std::ofstream(folder / "engine" / "CompositeTests.cpp") << "namespace core {\nnamespace {\nconstexpr std::size_t At(int i) { return i; }\n}\n}\n";
    std::ofstream(folder / "engine" / "StraightReduced.cpp") << "namespace core {\nnamespace {\nstd::size_t At(long long i) { return i; }\n}\n}\n";
    std::ofstream(folder / "engine" / "Other.cpp") << "namespace core::other {\nstatic int At(int i) { return i; }\n}\n";
    std::ofstream(folder / "engine" / "Apart.cpp") << "namespace core {\nnamespace {\nint At(char c) { return c; }\n}\n}\n";
    std::ofstream(folder / "engine" / "CMakeLists.txt") << "set_source_files_properties(Apart.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)\n";
    const Clashes clashes = ClashesBelow(folder);
    fs::remove_all(folder);
    ASSERT_EQ(clashes.size(), 1u) << Describe(clashes);
    const auto& names = clashes.begin()->second;
    ASSERT_EQ(names.size(), 1u) << Describe(clashes);
    EXPECT_EQ(names.begin()->first, "core::At");
    EXPECT_EQ(names.begin()->second, (std::vector<std::string>{"CompositeTests.cpp", "StraightReduced.cpp"}));
}

}  // namespace
