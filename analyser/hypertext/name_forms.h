#pragma once
// The link to an item, as a piece of a format string, so that a row writes the name and what
// stands around it in one format, not piece by piece: the cross reference page has a row for
// every caller and member of every function, and a call tree a reference for every call of a
// function shown before.

// The link: plain "%s" the name; HTML "%s" the target page, "%u" the item's number, "%s" the
// escaped name; RTF "%s" the escaped name, "%u" the number.
#define KAV_PLAIN_NAME_LINK "%s()"
#define KAV_HTML_NAME_LINK "<A HREF=\"%s#n%u\">%s</A>()"
#define KAV_RTF_NAME_LINK "{\\uldb %s}{\\v %u}{()}"
