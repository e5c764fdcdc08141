#include "models/json.h"
#include "reports/reportbill.h"

#include <limits>

namespace {
using LineFn = std::function<void(const std::string&, qint64, double, int)>;

// Reads the lines JSON as a stream of events, without building a document: the item and GST
// reports read every line of a year of bills. The rules are those of billLinesFromJson: an
// array of objects, each with text "n", integers "q" and "g" and number "p"; other members are
// passed over.
class LineReader : public nlohmann::json_sax<Json> {
public:
    explicit LineReader(const LineFn& line) : m_line(line) {}

    bool null() override { return other(); }
    bool boolean(bool) override { return other(); }
    bool binary(binary_t&) override { return other(); }
    bool number_integer(number_integer_t v) override { return whole(v, true); }
    bool number_unsigned(number_unsigned_t v) override {
        return whole(static_cast<qint64>(v),
                     v <= static_cast<number_unsigned_t>(std::numeric_limits<qint64>::max()));
    }
    bool number_float(number_float_t v, const string_t&) override {
        if (!reading())
            return other();
        if (m_key != Key::P)
            return m_key == Key::Other || fail();
        m_p = v;
        m_seen |= seenP;
        return true;
    }
    bool string(string_t& s) override {
        if (!reading())
            return other();
        if (m_key != Key::N)
            return m_key == Key::Other || fail();
        m_name.assign(s);
        m_seen |= seenN;
        return true;
    }
    bool key(string_t& k) override {
        if (reading())
            m_key = k == "n"   ? Key::N
                    : k == "q" ? Key::Q
                    : k == "p" ? Key::P
                    : k == "g" ? Key::G
                               : Key::Other;
        return true;
    }
    bool start_object(std::size_t) override {
        if (m_depth == 1 && m_skip == 0) {
            m_depth = 2;
            m_seen = 0;
            m_key = Key::Other;
            return true;
        }
        return open();
    }
    bool end_object() override {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        m_depth = 1;
        if (m_seen != (seenN | seenQ | seenP | seenG))
            return fail();
        m_line(m_name, m_q, m_p, m_g);
        return true;
    }
    bool start_array(std::size_t) override {
        if (m_depth == 0) {
            m_depth = 1;
            return true;
        }
        return open();
    }
    bool end_array() override {
        if (m_skip > 0)
            --m_skip;
        else
            m_depth = 0;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return notArray();
    }

    const QString& error() const { return m_error; }

private:
    enum class Key { N, Q, P, G, Other };
    static constexpr int seenN = 1, seenQ = 2, seenP = 4, seenG = 8;

    // Directly inside a line, where its members are.
    bool reading() const { return m_depth == 2 && m_skip == 0; }

    // A value that no line member takes: fine inside a member this reader passes over.
    bool other() {
        if (m_skip > 0 || (reading() && m_key == Key::Other))
            return true;
        return m_depth == 0 ? notArray() : fail();
    }
    bool whole(qint64 v, bool fits) {
        if (!reading())
            return other();
        switch (m_key) {
        case Key::Q:
            if (!fits)
                return fail();
            m_q = v;
            m_seen |= seenQ;
            return true;
        case Key::P:
            m_p = static_cast<double>(v);
            m_seen |= seenP;
            return true;
        case Key::G:
            if (!fits || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return fail();
            m_g = static_cast<int>(v);
            m_seen |= seenG;
            return true;
        case Key::N:
            return fail();
        case Key::Other:
            return true;
        }
        return fail();
    }
    // An object or array inside a member that is passed over; anywhere else it is not a line.
    bool open() {
        if (m_skip > 0 || (reading() && m_key == Key::Other)) {
            ++m_skip;
            return true;
        }
        return m_depth == 0 ? notArray() : fail();
    }
    bool notArray() {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Cannot read bill lines: not a JSON array");
        return false;
    }
    bool fail() {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Cannot read bill lines: each needs text \"n\", integers "
                                     "\"q\" and \"g\", number \"p\"");
        return false;
    }

    const LineFn& m_line;
    int m_depth = 0; // 0 outside, 1 in the array, 2 in a line
    int m_skip = 0;  // depth inside a member that is passed over
    Key m_key = Key::Other;
    int m_seen = 0;
    std::string m_name;
    qint64 m_q = 0;
    double m_p = 0;
    int m_g = 0;
    QString m_error;
};
} // namespace

void forEachLine(const ReportBill& bill, const LineFn& line) {
    if (!bill.lines)
        return;
    const QByteArray& text = *bill.lines;
    LineReader reader(line);
    const char* begin = text.constData();
    if (!Json::sax_parse(begin, begin + text.size(), &reader))
        throw RecordError(reader.error().isEmpty()
                              ? QStringLiteral("Cannot read bill lines: not a JSON array")
                              : reader.error());
}
