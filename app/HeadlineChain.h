#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/ScrollTick.h"

// The labels that run through the strip, as one model: what each shows and
// opens, where it stands, and the takeover by a refreshed feed. Label 0 is
// the "Updated at" label of the first source shown, its headlines follow in
// feed order, then the next source's label and headlines. The strip draws
// the chain and asks it which label is under the pointer; a click opens that
// label's link.
//
// A refreshed chain takes over without a jump: it starts where label 0 comes
// into the strip from the right (at once, from the right edge, when the
// running chain shows no headline yet), and the headlines still in view ahead of it
// run on until they leave at the left edge. Those "departing" labels sit at
// the end of the chain, the one nearest the left edge last, so that dropping
// them only ever shortens it.
//
// Every change is announced (changed(), recoloured()): the drawings of the
// strip follow the chain as views of it, and whoever changes it need tell
// them nothing.
class HeadlineChain : public QObject {
    Q_OBJECT
public:
    struct Label {
        QString caption;
        QString link;             // what a click opens; empty when it opens nothing
        bool bold = false;        // a source's "Updated at" label, which hovering leaves as it is
        std::int32_t colour = 0;  // as the settings store colours
        // What the reading marks and the summary on hover need of a headline.
        int source = -1;         // the index of its source among those shown
        QString identity{};      // the item's, as the reading state names it; empty for none
        bool markedNew = false;  // new, until it has crossed the strip
        bool read = false;       // its link was opened
        QString sourceName{};
        QString summary{};      // the start of its description as plain text
        QDateTime published{};  // invalid when unknown
    };
    // A chain as built from a feed: its labels and their widths in twips.
    struct Built {
        std::vector<Label> labels;
        std::vector<float> widths;
    };
    // What a change did to the labels besides moving them.
    enum class Change { None, Dropped, Replaced };
    Q_ENUM(Change)

    explicit HeadlineChain(QObject* parent = nullptr) : QObject(parent) {}

    int count() const { return int(m_labels.size()); }
    // The labels of the chain as built, without the departing ones.
    int builtCount() const { return count() - m_departing; }
    const Label& label(int index) const { return m_labels[std::size_t(index)]; }
    scrolltick::LabelExtent extent(int index) const { return m_extents[std::size_t(index)]; }
    std::span<const scrolltick::LabelExtent> extents() const { return m_extents; }

    // The width in twips that the mark of a new label adds to it.
    void setMarkerWidth(float width) { m_markerWidth = width; }
    float markerWidth() const { return m_markerWidth; }

    // Moves label `index` to `left`.
    void setLeft(int index, float left);

    // Replaces the chain at once: label 0 at `firstLeft`, the rest behind it.
    // A refreshed chain that waited is dropped.
    void replace(Built chain, float firstLeft);

    // A refreshed chain: it takes over when label 0 next comes into a strip
    // `stripWidth` twips wide from its right edge, or at once when the
    // running chain shows no headline (it has none, or none is in view yet).
    // Gives the change made at once.
    Change offer(Built chain, float stripWidth);
    bool hasOffer() const { return m_offer.has_value(); }
    // Whether the chain as built holds a headline, not only sources' labels.
    bool hasHeadlines() const;

    // Runs `count` ticks, exactly as `count` single ticks; `readSpeed` is
    // asked once per label per tick for the speed in twips.
    Change ticks(int count, const std::function<double()>& readSpeed, float stripWidth);

    // Moves the chain to the left as scroll ticks do, labels going round and
    // a waiting chain taking over on the way, until label `index` stands
    // exactly at the left edge (unless a waiting chain took over meanwhile).
    Change advanceTo(int index, float stripWidth);
    // Brings the label before the first one in view back to the left edge
    // (see chainstep::stepBack()); the labels of a previous chain still
    // running out go at once, as they are no longer in the chain.
    Change stepBack();

    // The label under column `pixel` of the strip, or -1.
    int labelAtPixel(int pixel) const;

    // The pointer is over label `index`: every headline shows `headlineColour`,
    // the one under the pointer `linkColour`; the "Updated at" labels keep theirs.
    // Gives the labels whose colour changed.
    // Read headlines not under the pointer show `readColour` when given.
    std::vector<int> hover(int index, std::int32_t headlineColour, std::int32_t linkColour,
                           std::optional<std::int32_t> readColour = std::nullopt);
    // Every label in `colour`, read headlines in `readColour` when given;
    // gives the labels whose colour changed.
    std::vector<int> colourAll(std::int32_t colour,
                               std::optional<std::int32_t> readColour = std::nullopt);
    // Every headline of item `identity` of source `source` is read from now
    // on, and shows `colour` when given; the marks of new go.
    void markRead(int source, const QString& identity, std::optional<std::int32_t> colour);
    // The number of labels marked new.
    int markedNewCount() const { return int(m_marked.size()); }

signals:
    // The labels moved; with Change::Dropped labels at the chain's end went
    // too, the others standing as they were; with Change::Replaced the
    // chain's labels came and went.
    void changed(HeadlineChain::Change change);
    // Label `index` took another colour, or another mark.
    void recoloured(int index);
    // Label `index`, marked new, crossed the strip and left it at the left
    // edge: it is marked no longer, and is as much narrower as its mark was.
    void crossed(int index);

private:
    void placeChain(Built chain, float firstLeft);
    void takeOver(float stripWidth);
    // Whether the chain has headlines and a label of it is in view.
    bool showsHeadlines(float stripWidth) const;
    bool departed(std::span<const float> leftsBefore) const;
    std::vector<float> departingLefts() const;
    // Unmarks the marked labels that went round in the tick since
    // noteMarkedLefts().
    void noteMarkedLefts();
    void unmarkCrossed();
    void countMarked();

    std::vector<Label> m_labels;
    std::vector<scrolltick::LabelExtent> m_extents;
    int m_departing = 0;
    // The labels marked new, which the ticks watch, and where they stood
    // before the tick at hand.
    std::vector<std::size_t> m_marked;
    std::vector<float> m_markedLefts;
    float m_markerWidth = 0;  // labels of the previous chain still running out at the end
    std::optional<Built> m_offer;
};

namespace chaintakeover {

// True when label 0 has just come into a strip `stripWidth` twips wide from
// its right edge: it stood at or beyond that edge before the tick, or it went
// round to the end of the chain in that tick, and it is inside now.
bool labelZeroEntered(float leftBefore, float leftAfter, float stripWidth);

}  // namespace chaintakeover
