#include "dat/XmlDat.h"

#include "dat/DatBuilder.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

namespace {

using Text = std::string_view;

Text AsText(const xmlChar* text) {
    return text ? reinterpret_cast<const char*>(text) : Text();
}

// libxml2 gives an element's attributes five pointers each: name, prefix, URI, value, its end.
class Attributes final {
public:
    Attributes(const xmlChar** at, int count)
        : at_(at)
        , count_(count) {}

    template <typename Visit> void each(Visit&& visit) const {
        for (int i = 0; i < count_; ++i) {
            const xmlChar** attribute = at_ + 5 * i;
            visit(AsText(attribute[0]),
                  Text(reinterpret_cast<const char*>(attribute[3]),
                       static_cast<std::size_t>(attribute[4] - attribute[3])));
        }
    }

    [[nodiscard]] Text operator[](Text name) const {
        Text found;
        each([&](Text key, Text value) {
            if (key == name)
                found = value;
        });
        return found;
    }

private:
    const xmlChar** at_;
    int count_;
};

class XmlDatParser final : public DatParser {
public:
    explicit XmlDatParser(std::uint64_t textSize);
    ~XmlDatParser() override;
    XmlDatParser(const XmlDatParser&) = delete;
    XmlDatParser& operator=(const XmlDatParser&) = delete;

    [[nodiscard]] bool take(std::string_view text) override;
    [[nodiscard]] DatLoad finish() override;

private:
    // What an open element is to the DAT.
    enum class Place {
        Other,
        Datafile, // Logiqx's root
        Header,   // of a Logiqx DAT
        Lists,    // <softwarelists>
        List,     // <softwarelist>
        Game,     // <game>, <machine>, <software>
        Text,     // an element whose text is kept: `kept_` says where it goes
    };
    enum class Kept { None, DatName, DatDescription, DatVersion, GameDescription };
    struct Open {
        Place place = Place::Other;
        std::string name;
        int line = 0;
    };

    static void Start(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                      const xmlChar**, int count, int, const xmlChar** attributes);
    static void End(void* context, const xmlChar*, const xmlChar*, const xmlChar*);
    static void Characters(void* context, const xmlChar* text, int length);
    static void Error(void* context, xmlErrorPtr error);

    void start(Text name, const Attributes& attributes);
    void end();
    Place placeOf(Text name, const Attributes& attributes);
    void startList(const Attributes& attributes);
    void startGame(const Attributes& attributes, bool software);
    void addRom(const Attributes& attributes);
    int line() const { return xmlSAX2GetLineNumber(context_); }
    void refuse(std::string reason);

    xmlParserCtxtPtr context_ = nullptr;
    std::uint64_t textSize_;
    std::vector<Open> open_;
    std::optional<DatBuilder> dat_;
    bool software_ = false; // the DAT being read is a software list
    std::vector<DatFile> dats_;
    Kept kept_ = Kept::None;
    std::string text_;
    std::string gameName_, gameCloneOf_, gameRomOf_, gameDescription_;
    std::string error_;
    bool ended_ = false; // the text's end was handed to libxml2
};

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // An external entity naming a local file would bring that file's text into the DAT's
        // names: none is ever loaded, and its text is left out. The core reads no other XML
        // through libxml2.
        xmlSetExternalEntityLoader(
            [](const char*, const char*, xmlParserCtxtPtr) { return xmlParserInputPtr(nullptr); });
    });
}

XmlDatParser::XmlDatParser(std::uint64_t textSize)
    : textSize_(textSize) {
    InitLibrary();
    xmlSAXHandler handler;
    // The defaults keep what a doctype declares, for the entities it names; the elements come
    // here and build no tree.
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = Start;
    handler.endElementNs = End;
    handler.characters = Characters;
    handler.cdataBlock = Characters;
    handler.ignorableWhitespace = nullptr;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;
    handler.warning = nullptr;
    handler.error = nullptr;
    handler.serror = Error;
    // Nothing outside the text is ever read for it: no external subset (and no external entity,
    // see InitLibrary).
    handler.externalSubset = nullptr;
    // The default handlers take the context as their own; this parser rides along with it.
    context_ = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    if (!context_) {
        error_ = "out of memory";
        return;
    }
    context_->_private = this;
    // The text comes as UTF-8 whatever it declares, and nothing is ever fetched for it.
    xmlCtxtUseOptions(context_, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_IGNORE_ENC);
}

XmlDatParser::~XmlDatParser() {
    if (!context_)
        return;
    if (context_->myDoc)
        xmlFreeDoc(context_->myDoc);
    xmlFreeParserCtxt(context_);
}

XmlDatParser& ParserOf(void* context) {
    return *static_cast<XmlDatParser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void XmlDatParser::Start(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                         const xmlChar**, int count, int, const xmlChar** attributes) {
    ParserOf(context).start(AsText(name), Attributes(attributes, count));
}

void XmlDatParser::End(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    ParserOf(context).end();
}

void XmlDatParser::Characters(void* context, const xmlChar* text, int length) {
    XmlDatParser* parser = &ParserOf(context);
    if (parser->kept_ != Kept::None)
        parser->text_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

void XmlDatParser::Error(void* context, xmlErrorPtr error) {
    XmlDatParser* parser = &ParserOf(context);
    if (!parser->error_.empty() || error->level < XML_ERR_ERROR)
        return;
    std::string message = error->message ? error->message : "error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // At the end of the text libxml2 speaks of what it missed; an open element says it plainly.
    const bool cutShort =
        error->code == XML_ERR_DOCUMENT_END || error->code == XML_ERR_TAG_NOT_FINISHED;
    if (parser->ended_ && cutShort && !parser->open_.empty()) {
        const Open& open = parser->open_.back();
        parser->error_ = "line " + std::to_string(error->line) + ": the text ends inside <" +
                         open.name + "> of line " + std::to_string(open.line);
        return;
    }
    parser->error_ = "line " + std::to_string(error->line) + ": malformed XML (" + message + ")";
}

void XmlDatParser::refuse(std::string reason) {
    if (error_.empty())
        error_ = "line " + std::to_string(line()) + ": " + std::move(reason);
    xmlStopParser(context_);
}

XmlDatParser::Place XmlDatParser::placeOf(Text name, const Attributes& attributes) {
    if (open_.empty()) {
        if (name == "datafile" || name == "mame") {
            dat_.emplace(textSize_);
            return Place::Datafile;
        }
        if (name == "softwarelists")
            return Place::Lists;
        if (name == "softwarelist") {
            startList(attributes);
            return Place::List;
        }
        refuse("XML of another kind (<" + std::string(name) + ">), not a DAT file");
        return Place::Other;
    }
    const Place parent = open_.back().place;
    switch (parent) {
    case Place::Datafile:
        if (name == "header")
            return Place::Header;
        if (name == "game" || name == "machine") {
            startGame(attributes, false);
            return Place::Game;
        }
        break;
    case Place::Header:
        kept_ = name == "name"          ? Kept::DatName
                : name == "description" ? Kept::DatDescription
                : name == "version"     ? Kept::DatVersion
                                        : Kept::None;
        return kept_ == Kept::None ? Place::Other : Place::Text;
    case Place::Lists:
        if (name == "softwarelist") {
            startList(attributes);
            return Place::List;
        }
        break;
    case Place::List:
        if (name == "software") {
            startGame(attributes, true);
            return Place::Game;
        }
        break;
    case Place::Game:
        if (name == "description") {
            kept_ = Kept::GameDescription;
            return Place::Text;
        }
        break;
    case Place::Other:
    case Place::Text:
        break;
    }
    return Place::Other;
}

void XmlDatParser::start(Text name, const Attributes& attributes) {
    if (!error_.empty())
        return;
    const Place place = placeOf(name, attributes);
    if (place == Place::Text)
        text_.clear();
    // A rom belongs to the game it stands in, however deep: a software's lies in its part's
    // data area.
    if (name == "rom" && dat_) {
        for (auto open = open_.rbegin(); open != open_.rend(); ++open) {
            if (open->place == Place::Game) {
                addRom(attributes);
                break;
            }
        }
    }
    open_.push_back({place, std::string(name), line()});
}

void XmlDatParser::startList(const Attributes& attributes) {
    dat_.emplace(textSize_);
    software_ = true;
    const Text description = attributes["description"];
    dat_->setName(description.empty() ? attributes["name"] : description);
    dat_->setDescription(description);
}

void XmlDatParser::startGame(const Attributes& attributes, bool software) {
    gameName_ = attributes["name"];
    gameCloneOf_ = attributes["cloneof"];
    gameRomOf_ = software ? Text() : attributes["romof"];
    gameDescription_.clear();
}

void XmlDatParser::addRom(const Attributes& attributes) {
    DatRomFields rom;
    attributes.each([&rom](Text key, Text value) { TakeRomAttribute(rom, key, value); });
    if (software_ && rom.name.empty())
        return;
    dat_->addRom(rom);
}

void XmlDatParser::end() {
    if (!error_.empty() || open_.empty())
        return;
    const Open closed = std::move(open_.back());
    open_.pop_back();
    switch (closed.place) {
    case Place::Text:
        switch (kept_) {
        case Kept::DatName:
            dat_->setName(text_);
            break;
        case Kept::DatDescription:
            dat_->setDescription(text_);
            break;
        case Kept::DatVersion:
            dat_->setVersion(text_);
            break;
        case Kept::GameDescription:
            gameDescription_ = text_;
            break;
        case Kept::None:
            break;
        }
        kept_ = Kept::None;
        break;
    case Place::Game:
        dat_->addGame({gameName_, gameDescription_, gameCloneOf_, gameRomOf_});
        break;
    case Place::List:
    case Place::Datafile:
        dats_.push_back(dat_->finish());
        dat_.reset();
        break;
    case Place::Other:
    case Place::Header:
    case Place::Lists:
        break;
    }
}

bool XmlDatParser::take(std::string_view text) {
    if (!error_.empty())
        return false;
    // libxml2 takes an int's worth at a time; the pieces handed here are far smaller.
    xmlParseChunk(context_, text.data(), static_cast<int>(text.size()), 0);
    return error_.empty();
}

DatLoad XmlDatParser::finish() {
    if (error_.empty()) {
        ended_ = true;
        xmlParseChunk(context_, nullptr, 0, 1);
    }
    if (error_.empty() && !context_->wellFormed)
        error_ = "malformed XML";
    if (!error_.empty())
        return {{}, error_};
    return {std::move(dats_), {}};
}

} // namespace

std::unique_ptr<DatParser> NewXmlDatParser(std::uint64_t textSize) {
    return std::make_unique<XmlDatParser>(textSize);
}

} // namespace cartolux
