#include "cli/run.h"

#include <deque>
#include <vector>

#include "cli/command_line.h"
#include "cli/find_command.h"
#include "cli/hex_stages.h"
#include "cli/literal_stages.h"
#include "cli/shaping_stages.h"

namespace morvane::cli {
namespace {

// The last stage: gathers small pieces into large writes.
class OutputStage final : public Stage {
public:
    explicit OutputStage(Output& output) : output_(output) { buffer_.reserve(kBuffer); }
    void Put(std::string_view block) override {
        if (block.empty()) return;
        written_ = true;
        if (buffer_.size() + block.size() > kBuffer) Flush();
        if (block.size() >= kBuffer) output_.Write(block);
        else buffer_.append(block);
    }
    void End() override { Flush(); }
    bool written() const { return written_; }

private:
    static constexpr std::size_t kBuffer = 256 * 1024;
    void Flush() {
        if (!buffer_.empty()) output_.Write(buffer_);
        buffer_.clear();
    }
    Output& output_;
    std::string buffer_;
    bool written_ = false;
};

// Owns the stages of one run; each new stage feeds the one made before it.
class Chain {
public:
    // With raw, code page 936 passes as it is; otherwise even a code page 936
    // terminal's text is checked, as any other terminal's is.
    Chain(Stage& last, bool raw) : head_(&last), raw_(raw) {}
    template <class S, class... Args>
    void Add(Args&&... args) {
        stages_.push_back(std::make_unique<S>(std::forward<Args>(args)..., *head_));
        head_ = stages_.back().get();
    }
    // Text in code page 936 from or to the terminal's encoding.
    void AddTranscoder(const TextEncoding& from, const TextEncoding& to, const std::string& subject) {
        if (raw_ && from.kind == TextEncoding::Kind::Gbk && to.kind == TextEncoding::Kind::Gbk) return;
        Add<Transcoder>(from, to, subject);
    }
    Stage& head() { return *head_; }

private:
    std::deque<std::unique_ptr<Stage>> stages_;
    Stage* head_;
    bool raw_;
};

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

// Builds the stages from the output back to the input.
void BuildChain(const Options& o, const TextEncoding& terminal, const std::string& inputName, Chain& chain) {
    const TextEncoding gbk = TextEncoding::Gbk();
    const std::string result = "the result";
    const auto hexOut = [&] {
        if (o.pairs) chain.Add<PairSplitter>();
    };
    switch (o.command) {
        case Command::Hex:
            hexOut();
            if (o.encoding == HexEncoding::Utf16Le) {
                chain.Add<UnicodeHexEncoder>(inputName);
                chain.AddTranscoder(terminal, gbk, inputName);
            } else if (o.encoding == HexEncoding::Utf8) {
                chain.Add<HexEncoder>();
                chain.Add<Transcoder>(terminal, TextEncoding::Utf8(), inputName);
            } else {
                chain.Add<HexEncoder>();
                chain.AddTranscoder(terminal, gbk, inputName);
            }
            return;
        case Command::Unhex:
            if (o.encoding == HexEncoding::Utf16Le) {
                chain.AddTranscoder(gbk, terminal, result);
                chain.Add<UnitsToText>();
                chain.Add<HexDecoder>(false, o.strict, inputName);
            } else if (o.encoding == HexEncoding::Utf8) {
                chain.Add<Transcoder>(TextEncoding::Utf8(), terminal, result);
                chain.Add<HexDecoder>(false, o.strict, inputName);
            } else {
                chain.AddTranscoder(gbk, terminal, result);
                chain.Add<HexDecoder>(true, o.strict, inputName);
            }
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Utf16ToGbk:
            hexOut();
            chain.Add<HexEncoder>();
            chain.Add<UnitsToText>();
            chain.Add<HexDecoder>(false, o.strict, inputName);
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Literal:
            chain.Add<LiteralFormatter>();
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Unliteral:
            // The window shows the bytes as a text, which ends at the first 00.
            if (!o.raw) {
                chain.AddTranscoder(gbk, terminal, result);
                chain.Add<ZeroStop>();
            }
            chain.Add<LiteralParser>(o.strict, inputName);
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Pairs:
            chain.AddTranscoder(gbk, terminal, result);
            chain.Add<PairSplitter>();
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Pack:
            chain.AddTranscoder(gbk, terminal, result);
            chain.Add<SpaceRemover>();
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Merge: break;  // built by the caller, which feeds it its signatures
        case Command::Find: break;   // no stages: a command of its own over the search
    }
}

// Streams the input through the chain in blocks.
void Pump(Input& input, Stage& first, std::size_t blockSize) {
    std::vector<char> block(blockSize);
    for (std::size_t n; (n = input.Read(block.data(), block.size())) > 0;) first.Put(std::string_view(block.data(), n));
    first.End();
}

int Execute(const Options& o, Environment& env) {
    if (o.command == Command::Find) return RunFind(o.find, o.raw, o.output, env);
    const TextEncoding terminal = o.raw ? TextEncoding::Gbk() : env.TerminalEncoding();
    const bool readsInput = o.command != Command::Merge || o.operands.empty();
    const std::string path = readsInput && !o.operands.empty() ? o.operands[0] : "-";
    // The input opens first, so a missing input leaves no output file behind.
    std::unique_ptr<Input> input = readsInput ? env.OpenInput(path) : nullptr;
    std::unique_ptr<Output> output = env.OpenOutput(o.output);
    OutputStage last(*output);
    Chain chain(last, o.raw);
    if (o.command == Command::Merge) {
        chain.AddTranscoder(TextEncoding::Gbk(), terminal, "the result");
        chain.Add<SignatureMerger>();
        auto& merger = static_cast<SignatureMerger&>(chain.head());
        if (readsInput) {
            chain.AddTranscoder(terminal, TextEncoding::Gbk(), InputName(path));
            Pump(*input, chain.head(), env.BlockSize());
        } else {
            const TextEncoding words = o.raw ? TextEncoding::Gbk() : env.ArgumentEncoding();
            for (std::size_t k = 0; k < o.operands.size(); ++k) {
                StringStage signature;
                Chain convert(signature, o.raw);
                convert.AddTranscoder(words, TextEncoding::Gbk(), "signature " + std::to_string(k + 1));
                convert.head().Put(o.operands[k]);
                convert.head().End();
                merger.AddSignature(signature.text);
            }
            merger.End();
        }
    } else {
        BuildChain(o, terminal, InputName(path), chain);
        Pump(*input, chain.head(), env.BlockSize());
    }
    // A terminal gets its prompt back on a line of its own.
    if (output->IsTerminal() && last.written()) output->Write("\n");
    output->Commit();
    return 0;
}

}  // namespace

int Run(const std::vector<std::string>& args, Environment& env) {
    const Parsed parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        env.WriteError(parsed.error);
        return kExitUsage;
    }
    try {
        if (!parsed.options) {
            auto output = env.OpenOutput("");
            output->Write(parsed.print);
            output->Commit();
            return 0;
        }
        return Execute(*parsed.options, env);
    } catch (const Failure& failure) {
        env.WriteError("morvane-cli: " + std::string(failure.what()) + "\n");
        return failure.status;
    } catch (const ClosedPipe&) {
        return 0;
    }
}

}  // namespace morvane::cli
