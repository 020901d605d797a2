"""Finding things on the drawn strip, for the end-to-end tests on X11 and on
sway alike: the labels in view, a standing chain, and a headline under the
pointer, each from the pixels on the screen.

The tests draw headlines black (colour "2" = 0) and the link colour red
(colour "3" = 255), so that text and hover are told apart from the strip's
blue background."""

import time

from desktop import is_dark, wait_until

# Letters of one caption are a word space apart at most; labels further.
LABEL_GAP = 15


def is_reddish(pixel):
    """A pixel of a headline in the link colour."""
    return pixel[0] > 150 and pixel[1] < 100 and pixel[2] < 100


def text_columns(row):
    return [x for x, pixel in enumerate(row) if is_dark(pixel)]


def labels_in_view(row):
    """The labels in a row of the strip, as (left, right) columns of their text, from the left."""
    labels = []
    for column in text_columns(row):
        if labels and column - labels[-1][1] <= LABEL_GAP:
            labels[-1][1] = column
        else:
            labels.append([column, column])
    return [tuple(label) for label in labels]


def wait_until_still(band, timeout=10.0, interval=0.2):
    """The strip's row once two looks `interval` seconds apart show the same
    pixels (a chain that stopped), or None when it keeps changing."""
    last = [band()]

    def still():
        time.sleep(interval)
        now = band()
        same, last[0] = now == last[0], now
        return now if same else None
    return wait_until(still, timeout, interval=0)


def run_headlines_into_view(band, set_speed, span=700, timeout=20.0):
    """Runs the chain fast until its text spans `span` pixels, then stops it
    and waits for it to stand still; gives the standing row."""
    set_speed(80)
    spread = lambda: (lambda c: c and c[-1] - c[0] > span)(text_columns(band()))
    if not wait_until(spread, timeout):
        raise AssertionError("the headlines never ran into view")
    set_speed(0)
    row = wait_until_still(band)
    if row is None:
        raise AssertionError("speed 0 did not stop the chain")
    return row


def hover_a_headline(band, point_at, prefer=None, timeout=3.0):
    """Points at the labels in view of a standing chain until one takes the
    link colour, and gives the column under the pointer, or None.

    Only a headline takes the link colour: the "Updated at" label keeps its
    colour and a gap between labels is never pointed at, so the column found
    is on a headline whatever the chain's position. `point_at(x)` moves the
    pointer onto the strip's text row at column x; `prefer(x)` orders the
    labels (by default the rightmost first)."""
    labels = labels_in_view(band())
    prefer = prefer or (lambda x: -x)
    for left, right in sorted(labels, key=lambda label: prefer((label[0] + label[1]) // 2)):
        if right - left < 10:
            continue  # a sliver at an edge of the strip
        x = (left + right) // 2
        point_at(x)
        if wait_until(lambda: any(is_reddish(p) for p in band()[left:right + 1]), timeout):
            return x
    return None
