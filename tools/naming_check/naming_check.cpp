// Checks the naming rule of the house over every .h and .cpp under the folders given: a private
// member (data or function) of a class starts with an underscore, and a public one does not. A
// private `static constexpr` constant may be named kSomething instead. Protected members (mostly
// Qt's virtual functions) are not checked. One line per offence:
//   <file>:<line>: <Class>::<name> is private and lacks the leading underscore
//   <file>:<line>: <Class>::<name> is public and starts with an underscore
//
//   naming_check <folder>...                     fails when any offence is found
//   naming_check --expect <file> <folder>...     passes only when the offences are exactly the file's
//                                                lines (checks the rule on files made to break it)
//
// Reads sources as clang-format leaves them: one declaration starts on its own line inside the class
// body; a declaration ends at ';' or at the body of an inline function.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Access { Public, Private, Protected, Signals };

struct ClassScope {
    std::string name;
    int bodyDepth = 0;
    Access access = Access::Private;
};

// The line without its // comment and with string and character literals emptied.
std::string codeOf(const std::string& line) {
    std::string out;
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == '\\') {
                ++i;
            } else if (c == quote) {
                quote = 0;
                out += c;
            }
            continue;
        }
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/')
            break;
        if (c == '"' || c == '\'')
            quote = c;
        out += c;
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The declaration with every template argument list taken out: "std::function<void()> _f;" reads
// "std::function _f;".
std::string withoutTemplateArguments(std::string text) {
    static const std::regex innermost(R"(<[^<>]*>)");
    std::string previous;
    while (previous != text) {
        previous = text;
        text = std::regex_replace(text, innermost, "");
    }
    return text;
}

bool startsWithAny(const std::string& text, std::initializer_list<const char*> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* prefix) { return text.rfind(prefix, 0) == 0; });
}

struct Member {
    std::string name;
    bool isConstant = false;
};

// The member a declaration names; empty for what declares no member of its own (constructors,
// operators, macros, friends, nested types, aliases).
std::optional<Member> memberOf(const std::string& statement, const std::string& className) {
    if (startsWithAny(statement, {"Q_", "friend ", "using ", "typedef ", "enum ", "enum{", "class ",
                                  "struct ", "union ", "static_assert", "template", "#", "/*", "*"}))
        return std::nullopt;
    const std::string declaration = withoutTemplateArguments(statement);
    const auto end = declaration.find_first_of("=;{([");
    if (end == std::string::npos)
        return std::nullopt;
    const std::string head = declaration.substr(0, end);
    static const std::regex lastName(R"(([~A-Za-z_]\w*)\s*$)");
    std::smatch match;
    if (!std::regex_search(head, match, lastName))
        return std::nullopt;
    const std::string name = match[1];
    if (declaration[end] == '(') {
        if (name == className || name[0] == '~' || head.find("operator") != std::string::npos ||
            std::regex_match(name, std::regex(R"(Q_[A-Z_]+)")))
            return std::nullopt;
    }
    static const std::regex constant(R"(\bstatic\b.*\bconst(expr)?\b)");
    const bool isConstant = std::regex_search(head, constant) && name.size() > 1 && name[0] == 'k' &&
                            std::isupper(static_cast<unsigned char>(name[1]));
    return Member{name, isConstant};
}

void checkFile(const fs::path& file, const fs::path& root, std::vector<std::string>& offences) {
    std::ifstream in(file);
    std::string line;
    int depth = 0;
    int lineNumber = 0;
    std::vector<ClassScope> scopes;
    std::string statement;
    int statementLine = 0;
    static const std::regex classHead(
        R"(^\s*(class|struct)\s+(?:\[\[\w+\]\]\s+)?([A-Za-z_]\w*)(?:\s+final)?\s*(?::[^;{]*)?\{?\s*$)");
    static const std::regex accessLabel(R"(^\s*(public|private|protected)(\s+(Q_SLOTS|slots))?\s*:\s*$)");
    static const std::regex signalsLabel(R"(^\s*(Q_SIGNALS|signals)\s*:\s*$)");
    const std::string shown = fs::relative(file, root).generic_string();
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string code = codeOf(line);
        std::smatch match;
        if (std::regex_match(code, match, classHead))
            scopes.push_back({match[2], depth + 1, match[1] == "class" ? Access::Private : Access::Public});
        const long opens = std::count(code.begin(), code.end(), '{');
        const long closes = std::count(code.begin(), code.end(), '}');
        if (!scopes.empty() && depth == scopes.back().bodyDepth) {
            ClassScope& scope = scopes.back();
            if (std::regex_match(code, match, accessLabel)) {
                scope.access = match[1] == "public"    ? Access::Public
                               : match[1] == "private" ? Access::Private
                                                       : Access::Protected;
                statement.clear();
            } else if (std::regex_match(code, signalsLabel)) {
                scope.access = Access::Signals;
                statement.clear();
            } else if (!trimmed(code).empty()) {
                if (statement.empty())
                    statementLine = lineNumber;
                statement += ' ' + trimmed(code);
                const std::string whole = trimmed(statement);
                if (whole.back() == ';' || whole.back() == '}' || opens > closes) {
                    const auto member = memberOf(whole, scope.name);
                    if (member) {
                        const bool underscore = member->name[0] == '_';
                        const std::string where = shown + ':' + std::to_string(statementLine) + ": " +
                                                  scope.name + "::" + member->name;
                        if (scope.access == Access::Private && !underscore && !member->isConstant)
                            offences.push_back(where + " is private and lacks the leading underscore");
                        if ((scope.access == Access::Public || scope.access == Access::Signals) && underscore)
                            offences.push_back(where + " is public and starts with an underscore");
                    }
                    statement.clear();
                }
            }
        }
        depth += static_cast<int>(opens - closes);
        while (!scopes.empty() && depth < scopes.back().bodyDepth) {
            scopes.pop_back();
            statement.clear();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string expectedFile;
    if (args.size() >= 2 && args[0] == "--expect") {
        expectedFile = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        std::cerr << "usage: naming_check [--expect <file>] <folder>...\n";
        return 2;
    }
    std::vector<std::string> offences;
    for (const auto& folder : args) {
        const fs::path root(folder);
        if (!fs::is_directory(root)) {
            std::cerr << "naming_check: not a folder: " << folder << '\n';
            return 2;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() &&
                (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            checkFile(file, root.parent_path(), offences);
    }
    if (!expectedFile.empty()) {
        std::ifstream in(expectedFile);
        std::vector<std::string> expected;
        for (std::string line; std::getline(in, line);)
            if (!trimmed(line).empty())
                expected.push_back(trimmed(line));
        if (expected == offences)
            return 0;
        std::cerr << "naming_check: found\n";
        for (const auto& offence : offences)
            std::cerr << "  " << offence << '\n';
        std::cerr << "expected\n";
        for (const auto& offence : expected)
            std::cerr << "  " << offence << '\n';
        return 1;
    }
    for (const auto& offence : offences)
        std::cout << offence << '\n';
    if (!offences.empty()) {
        std::cout << offences.size() << " names break the naming rule (CONTRIBUTING.md, Naming)\n";
        return 1;
    }
    return 0;
}
