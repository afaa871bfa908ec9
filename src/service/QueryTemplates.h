#pragma once

// The viewing records' two store queries. "type" becomes the record type word, "begin"
// and "num" the offset and the number of entries of a page. (The three blanks before
// GROUP are part of the text.)
inline constexpr const char* PAGE_QUERY = "SELECT key,value FROM data WHERE key like 'type%' ORDER BY value DESC LIMIT begin,num;";
inline constexpr const char* COUNT_QUERY =
    "SELECT substr(key,0,17) as key,count(*) as value FROM data WHERE key like 'type%'   GROUP BY substr(key,0,17);";
