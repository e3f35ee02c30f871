#pragma once
// The link to an item and the notes after it in the trees, as pieces of format strings, so
// that a row writes the name and what stands around it in one format, not piece by piece: the
// cross reference page has a row for every caller and member of every function, and a call
// tree a reference for every call of a function shown before.

// The link: plain "%s" the name; HTML "%s" the target page, "%u" the item's number, "%s" the
// escaped name; RTF "%s" the escaped name, "%u" the number.
#define KAV_PLAIN_NAME_LINK "%s()"
#define KAV_HTML_NAME_LINK "<A HREF=\"%s#n%u\">%s</A>()"
#define KAV_RTF_NAME_LINK "{\\uldb %s}{\\v %u}{()}"

// The notes of the trees, "%u" the item's number.
#define KAV_PLAIN_RELATIONS_SHOWN "  ...relations shown at (%u)"
#define KAV_HTML_RELATIONS_SHOWN "<I>  ...relations shown at (%u)</I>"
#define KAV_RTF_RELATIONS_SHOWN "{  ...relations shown at (%u)}"
#define KAV_PLAIN_RECURSIVE_CALL "  ...recursive call of (%u)"
#define KAV_HTML_RECURSIVE_CALL "<I>  ...recursive call of (%u)</I>"
#define KAV_RTF_RECURSIVE_CALL "{  ...recursive call}{ of (%u)}"
