#include "Platform/D3D9/ShaderCode.h"

#include <cctype>
#include <cstring>

namespace {

std::string StripComments(std::string_view source) {
    std::string clean(source);
    for (std::size_t i = 0; i + 1 < clean.size(); ++i) {
        if (clean[i] == '/' && clean[i + 1] == '/') {
            while (i < clean.size() && clean[i] != '\n') clean[i++] = ' ';
        } else if (clean[i] == '/' && clean[i + 1] == '*') {
            clean[i] = clean[i + 1] = ' ';
            for (i += 2; i < clean.size() && !(clean[i] == '*' && i + 1 < clean.size() && clean[i + 1] == '/'); ++i) {
                if (clean[i] != '\n') clean[i] = ' ';
            }
            if (i < clean.size()) clean[i] = ' ';
            if (i + 1 < clean.size()) clean[i + 1] = ' ';
        }
    }
    return clean;
}

// Removes preprocessor lines after checking that the first one names version 330.
bool TakeDirectives(std::string& clean, std::string* error) {
    bool first = true;
    std::size_t lineStart = 0;
    while (lineStart < clean.size()) {
        std::size_t lineEnd = clean.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = clean.size();
        std::size_t text = clean.find_first_not_of(" \t\r", lineStart);
        if (text != std::string::npos && text < lineEnd) {
            const std::string_view line(clean.data() + text, lineEnd - text);
            if (first) {
                std::string_view rest = line;
                if (rest.substr(0, 8) != "#version") {
                    *error = "the source does not start with #version 330";
                    return false;
                }
                rest.remove_prefix(8);
                while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
                if (rest.substr(0, 3) != "330" || (rest.size() > 3 && std::isdigit(static_cast<unsigned char>(rest[3])))) {
                    *error = "the source is not GLSL version 330";
                    return false;
                }
                first = false;
            }
            if (line.front() == '#') {
                for (std::size_t i = text; i < lineEnd; ++i) clean[i] = ' ';
            }
        }
        lineStart = lineEnd + 1;
    }
    if (first) {
        *error = "the source is empty";
        return false;
    }
    return true;
}

std::vector<std::string> Tokenise(const std::string& clean) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < clean.size()) {
        const unsigned char c = static_cast<unsigned char>(clean[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalnum(c) || c == '_' || c == '.') {
            std::size_t end = i;
            while (end < clean.size() &&
                   (std::isalnum(static_cast<unsigned char>(clean[end])) || clean[end] == '_' || clean[end] == '.')) {
                ++end;
            }
            tokens.emplace_back(clean, i, end - i);
            i = end;
        } else {
            tokens.emplace_back(1, clean[i]);
            ++i;
        }
    }
    return tokens;
}

struct SUniformType {
    const char* name;
    EShaderUniformType type;
    UINT registersPerElement;
};

constexpr SUniformType kUniformTypes[] = {
    {"float", EShaderUniformType::kFloat, 1}, {"vec2", EShaderUniformType::kVec2, 1},
    {"vec3", EShaderUniformType::kVec3, 1},   {"vec4", EShaderUniformType::kVec4, 1},
    {"int", EShaderUniformType::kInt, 1},     {"bool", EShaderUniformType::kBool, 1},
    {"mat2", EShaderUniformType::kMat2, 2},   {"mat3", EShaderUniformType::kMat3, 3},
    {"mat4", EShaderUniformType::kMat4, 4},   {"sampler2D", EShaderUniformType::kSampler2D, 1},
};

bool IsPrecision(const std::string& token) { return token == "lowp" || token == "mediump" || token == "highp"; }

bool IsIdentifier(const std::string& token) {
    return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

class CStatementParser {
public:
    CStatementParser(DWORD kind, SShaderSourceInfo* info, std::string* error) : kind_(kind), info_(info), error_(error) {}

    // One declaration at file scope, without its ';'.
    bool Parse(const std::vector<std::string>& statement) {
        std::size_t i = 0;
        if (i < statement.size() && statement[i] == "layout") {
            for (++i; i < statement.size() && statement[i] != ")"; ++i) {}
            ++i;
        }
        bool uniform = false, output = false;
        for (; i < statement.size(); ++i) {
            const std::string& word = statement[i];
            if (word == "uniform") {
                uniform = true;
            } else if (word == "out") {
                output = true;
            } else if (!(word == "flat" || word == "smooth" || word == "noperspective" || word == "centroid" ||
                         word == "invariant" || word == "const" || IsPrecision(word))) {
                break;
            }
        }
        if (uniform) return ParseUniform(statement, i);
        if (output && kind_ == kShaderCodePixel) return ParseOutput(statement, i);
        return true;
    }

private:
    bool Fail(const std::string& reason) {
        *error_ = reason;
        return false;
    }

    bool ParseUniform(const std::vector<std::string>& statement, std::size_t i) {
        if (i >= statement.size()) return Fail("a uniform without a type");
        const SUniformType* type = nullptr;
        for (const SUniformType& candidate : kUniformTypes) {
            if (statement[i] == candidate.name) type = &candidate;
        }
        if (type == nullptr) return Fail("uniform type " + statement[i] + " is not supported");
        for (++i; i < statement.size(); ++i) {
            if (!IsIdentifier(statement[i])) return Fail("a uniform without a name");
            SShaderUniform uniform{statement[i], type->type, 1, 0, 0};
            ++i;
            if (i < statement.size() && statement[i] == "[") {
                if (i + 2 >= statement.size() || statement[i + 2] != "]") return Fail("uniform array without a size");
                char* end = nullptr;
                const unsigned long length = std::strtoul(statement[i + 1].c_str(), &end, 10);
                if (*end != '\0' || length == 0) return Fail("uniform array size is not a positive number");
                uniform.elements = static_cast<UINT>(length);
                i += 3;
            }
            if (i < statement.size() && statement[i] == "=") return Fail("uniform initialisers are not supported");
            if (!Add(uniform, type->registersPerElement)) return false;
            if (i < statement.size() && statement[i] != ",") return Fail("unexpected " + statement[i] + " in a uniform");
        }
        return true;
    }

    bool Add(SShaderUniform uniform, UINT registersPerElement) {
        for (const SShaderUniform& other : info_->uniforms) {
            if (other.name == uniform.name) return Fail("uniform " + uniform.name + " is declared twice");
        }
        uniform.registerCount = uniform.elements * registersPerElement;
        const bool sampler = uniform.type == EShaderUniformType::kSampler2D;
        UINT& next = sampler ? nextSampler_ : nextRegister_;
        const UINT limit = sampler ? kMaxSamplerStages
                                   : (kind_ == kShaderCodeVertex ? kMaxVertexShaderConstants : kMaxPixelShaderConstants);
        uniform.registerIndex = next;
        next += uniform.registerCount;
        if (next > limit) return Fail("uniforms need more registers than a shader has");
        info_->uniforms.push_back(std::move(uniform));
        return true;
    }

    bool ParseOutput(const std::vector<std::string>& statement, std::size_t i) {
        if (i + 1 >= statement.size() || statement[i] != "vec4" || !IsIdentifier(statement[i + 1]) ||
            i + 2 != statement.size()) {
            return Fail("the colour output must be one `out vec4 name;`");
        }
        if (!info_->outputName.empty()) return Fail("a pixel shader has exactly one colour output");
        info_->outputName = statement[i + 1];
        return true;
    }

    DWORD kind_;
    SShaderSourceInfo* info_;
    std::string* error_;
    UINT nextRegister_ = 0;
    UINT nextSampler_ = 0;
};

bool IsMainHeader(const std::vector<std::string>& statement) {
    // void main ( ) or void main ( void )
    const std::size_t n = statement.size();
    if (n == 4) return statement[0] == "void" && statement[1] == "main" && statement[2] == "(" && statement[3] == ")";
    if (n == 5) {
        return statement[0] == "void" && statement[1] == "main" && statement[2] == "(" && statement[3] == "void" &&
               statement[4] == ")";
    }
    return false;
}

}  // namespace

std::vector<DWORD> MakeShaderCode(DWORD kind, std::string_view source) {
    const std::size_t textDwords = (source.size() + 1 + 3) / 4;
    std::vector<DWORD> code(kShaderCodeHeaderDwords + textDwords, 0);
    code[0] = kShaderCodeTag;
    code[1] = kind;
    code[2] = static_cast<DWORD>(source.size());
    std::memcpy(code.data() + kShaderCodeHeaderDwords, source.data(), source.size());
    return code;
}

bool ReadShaderCode(const DWORD* code, DWORD kind, std::string* source) {
    if (code == nullptr || code[0] != kShaderCodeTag || code[1] != kind) return false;
    const char* text = reinterpret_cast<const char*>(code + kShaderCodeHeaderDwords);
    if (text[code[2]] != '\0' || std::strlen(text) != code[2]) return false;
    source->assign(text, code[2]);
    return true;
}

UINT ShaderCodeSize(const DWORD* code) {
    return static_cast<UINT>((kShaderCodeHeaderDwords + (code[2] + 1 + 3) / 4) * sizeof(DWORD));
}

bool ParseShaderSource(std::string_view source, DWORD kind, SShaderSourceInfo* info, std::string* error) {
    *info = SShaderSourceInfo{};
    std::string clean = StripComments(source);
    if (!TakeDirectives(clean, error)) return false;
    const std::vector<std::string> tokens = Tokenise(clean);

    CStatementParser parser(kind, info, error);
    std::vector<std::string> statement;
    int braces = 0, parentheses = 0, brackets = 0;
    bool hasMain = false;
    for (const std::string& token : tokens) {
        if (token == "(") ++parentheses;
        if (token == ")") --parentheses;
        if (token == "[") ++brackets;
        if (token == "]") --brackets;
        if (parentheses < 0 || brackets < 0) {
            *error = "unbalanced brackets";
            return false;
        }
        if (token == "{") {
            if (braces == 0) {
                if (!statement.empty() && statement.front() == "uniform") {
                    *error = "uniform blocks are not supported";
                    return false;
                }
                hasMain = hasMain || IsMainHeader(statement);
                statement.clear();
            }
            ++braces;
            continue;
        }
        if (token == "}") {
            if (--braces < 0) {
                *error = "unbalanced braces";
                return false;
            }
            continue;
        }
        if (braces > 0) continue;
        if (token == ";") {
            if (!parser.Parse(statement)) return false;
            statement.clear();
        } else {
            statement.push_back(token);
        }
    }
    if (braces != 0 || parentheses != 0 || brackets != 0) {
        *error = "unbalanced braces or brackets";
        return false;
    }
    if (!hasMain) {
        *error = "no void main()";
        return false;
    }
    if (kind == kShaderCodePixel && info->outputName.empty()) {
        *error = "a pixel shader needs one `out vec4` colour";
        return false;
    }
    return true;
}
