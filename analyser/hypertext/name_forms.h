#pragma once
// The HTML link to an item's anchor, as a piece of a format string ("%s" the target page,
// "%u" the item's number, "%s" its escaped name), so that a row of a list writes the name and
// what stands around it in one format, not in three pieces: the cross reference page has a
// row for every caller and member of every function.

#define KAV_HTML_NAME_LINK "<A HREF=\"%s#n%u\">%s</A>()"
