package com.quillmoor.game;

import java.util.ArrayList;
import java.util.List;

/**
 * What the stand-in host classes were asked, one line per call, oldest first:
 * "QuillmoorActivity.vibrateFor(2)", "ParseHandler.sendLifeRequest("a,b")". Strings are written
 * as their code points (see describe), so the tests compare characters, not bytes.
 */
final class HostRecord {
    private static final List<String> calls = new ArrayList<>();

    private HostRecord() {}

    static synchronized void add(String call, Object... args) {
        StringBuilder line = new StringBuilder(call).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append(',');
            Object arg = args[i];
            line.append(arg instanceof Integer ? arg.toString() : describe((String) arg));
        }
        calls.add(line.append(')').toString());
    }

    /** The calls so far, one a line, and forgets them. */
    static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    /**
     * null, or the string quoted with printable ASCII as is and every other code point as a
     * backslash, "u{", its hex digits and "}"; a lone surrogate shows as itself.
     */
    static String describe(String s) {
        if (s == null) return "null";
        StringBuilder out = new StringBuilder("\"");
        s.codePoints().forEach(c -> {
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
                out.append((char) c);
            } else {
                out.append("\\u{").append(Integer.toHexString(c).toUpperCase()).append('}');
            }
        });
        return out.append('"').toString();
    }

    /** The reverse of describe without the quotes; "null" is null. */
    static String decode(String escaped) {
        if (escaped.equals("null")) return null;
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < escaped.length(); ++i) {
            if (escaped.startsWith("\\u{", i)) {
                int end = escaped.indexOf('}', i);
                int c = Integer.parseInt(escaped.substring(i + 3, end), 16);
                if (c >= 0xD800 && c <= 0xDFFF) {
                    out.append((char) c);  // a lone surrogate, as a broken host could send
                } else {
                    out.appendCodePoint(c);
                }
                i = end;
            } else {
                out.append(escaped.charAt(i));
            }
        }
        return out.toString();
    }
}
