#include "cli/run.h"

#include <deque>
#include <vector>

#include "cli/codec_stage.h"
#include "cli/command_line.h"
#include "cli/find_command.h"
#include "cli/strings_command.h"
#include "cli/signature_lines.h"
#include "cli/strict_checks.h"
#include "cli/zero_stop.h"
#include "core/hex_codecs.h"
#include "core/literal_codecs.h"
#include "core/shaping_codecs.h"
#include "core/utf16_codecs.h"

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

// The decoder of hex input, which skips blanks between digits as the
// window's decoders do, with the strict form checked in front of it.
void AddHexDecoder(Chain& chain, bool zeroToLineFeed, const Options& o, const std::string& inputName) {
    chain.Add<CodecStage<HexDecoder>>(HexDecoder({.zeroToLineFeed = zeroToLineFeed, .skipBlanks = true}));
    if (o.strict) chain.Add<StrictHexCheck>(inputName);
}

// UTF-16LE code units, up to the first zero unit, to code page 936 text.
void AddUnitsToText(Chain& chain) {
    chain.Add<CodecStage<UnitsToCp936Text>>(UnitsToCp936Text());
    chain.Add<CodecStage<Utf16TextUnits>>(Utf16TextUnits());
}

// Builds the stages from the output back to the input.
void BuildChain(const Options& o, const TextEncoding& terminal, const std::string& inputName, Chain& chain) {
    const TextEncoding gbk = TextEncoding::Gbk();
    const std::string result = "the result";
    const auto hexOut = [&] {
        if (o.pairs) chain.Add<CodecStage<PairSplitter>>(PairSplitter());
    };
    switch (o.command) {
        case Command::Hex:
            hexOut();
            if (o.encoding == HexEncoding::Utf16Le && terminal.kind != TextEncoding::Kind::Gbk) {
                // Every character the terminal gives, with no code page in between.
                chain.Add<CodecStage<HexEncoder>>(HexEncoder());
                chain.Add<Transcoder>(terminal, TextEncoding::Utf16Le(), inputName);
            } else if (o.encoding == HexEncoding::Utf16Le) {
                // A stream cannot take back what it has passed on, so text that
                // has no UTF-16LE form fails the run at the first such byte.
                chain.Add<CodecStage<Cp936ToUnicodeHex>>(Cp936ToUnicodeHex(Cp936ToUnicodeHex::Reading::Exact), inputName,
                                                        "not a code page 936 character, so the text has no UTF-16LE form");
                chain.AddTranscoder(terminal, gbk, inputName);
            } else if (o.encoding == HexEncoding::Utf8) {
                chain.Add<CodecStage<HexEncoder>>(HexEncoder());
                chain.Add<Transcoder>(terminal, TextEncoding::Utf8(), inputName);
            } else {
                chain.Add<CodecStage<HexEncoder>>(HexEncoder());
                chain.AddTranscoder(terminal, gbk, inputName);
            }
            return;
        case Command::Unhex:
            if (o.encoding == HexEncoding::Utf16Le && terminal.kind != TextEncoding::Kind::Gbk) {
                chain.Add<Transcoder>(TextEncoding::Utf16Le(), terminal, result);
                chain.Add<CodecStage<Utf16TextUnits>>(Utf16TextUnits());
                AddHexDecoder(chain, false, o, inputName);
            } else if (o.encoding == HexEncoding::Utf16Le) {
                chain.AddTranscoder(gbk, terminal, result);
                AddUnitsToText(chain);
                AddHexDecoder(chain, false, o, inputName);
            } else if (o.encoding == HexEncoding::Utf8) {
                chain.Add<Transcoder>(TextEncoding::Utf8(), terminal, result);
                AddHexDecoder(chain, false, o, inputName);
            } else {
                chain.AddTranscoder(gbk, terminal, result);
                AddHexDecoder(chain, true, o, inputName);
            }
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Utf16ToGbk:
            hexOut();
            chain.Add<CodecStage<HexEncoder>>(HexEncoder());
            AddUnitsToText(chain);
            AddHexDecoder(chain, false, o, inputName);
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::GbkToUtf16:
            hexOut();
            chain.Add<CodecStage<Cp936ToUnicodeHex>>(Cp936ToUnicodeHex(Cp936ToUnicodeHex::Reading::Lenient));
            AddHexDecoder(chain, false, o, inputName);
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Literal:
            chain.Add<CodecStage<LiteralFormatter>>(LiteralFormatter());
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Unliteral:
            // The window shows the bytes as a text, which ends at the first 00.
            if (!o.raw) {
                chain.AddTranscoder(gbk, terminal, result);
                chain.Add<ZeroStop>();
            }
            chain.Add<CodecStage<LiteralParser>>(LiteralParser());
            if (o.strict) chain.Add<StrictLiteralCheck>(inputName);
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Pairs:
            chain.AddTranscoder(gbk, terminal, result);
            chain.Add<CodecStage<PairSplitter>>(PairSplitter());
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Pack:
            chain.AddTranscoder(gbk, terminal, result);
            chain.Add<CodecStage<SpaceRemover>>(SpaceRemover());
            chain.AddTranscoder(terminal, gbk, inputName);
            return;
        case Command::Merge: break;  // built by the caller, which feeds it its signatures
        case Command::Find: break;   // no stages: a command of its own over the search
        case Command::Strings: break;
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
    if (o.command == Command::Strings) return RunStrings(o.strings, o.raw, o.output, env);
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
        chain.Add<SignatureLines>();
        auto& merger = static_cast<SignatureLines&>(chain.head());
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
