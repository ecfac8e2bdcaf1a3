package com.quillmoor.game;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

/** Lets the tests make the host's calls into the game, as the host's Java code would. */
final class HostDriver {
    private static final String PACKAGE = "com.quillmoor.game.";

    private HostDriver() {}

    /** Loads and initialises a host class, as the app's start does (its library loads). */
    static void initialise(String className) throws ClassNotFoundException {
        Class.forName(PACKAGE + className);
    }

    /**
     * Calls the native "Class.method" with `args`, its arguments joined by "|", converted to
     * its parameter types: an int's decimal text, or a string as HostRecord.decode reads it.
     * Returns a string result as HostRecord.describe writes it, or "void".
     */
    static String invoke(String which, String joinedArgs) throws Exception {
        int dot = which.indexOf('.');
        Class<?> host = Class.forName(PACKAGE + which.substring(0, dot));
        String name = which.substring(dot + 1);
        Method target = null;
        for (Method m : host.getDeclaredMethods()) {
            if (m.getName().equals(name) && Modifier.isNative(m.getModifiers())) target = m;
        }
        if (target == null) throw new NoSuchMethodException(which);
        Class<?>[] types = target.getParameterTypes();
        String[] args = types.length == 0 ? new String[0] : joinedArgs.split("\\|", -1);
        if (types.length != args.length) {
            throw new IllegalArgumentException(which + " takes " + types.length + " arguments");
        }
        Object[] values = new Object[args.length];
        for (int i = 0; i < args.length; ++i) {
            values[i] = types[i] == int.class ? (Object) Integer.parseInt(args[i])
                                              : HostRecord.decode(args[i]);
        }
        Object result = target.invoke(null, values);
        return target.getReturnType() == void.class ? "void" : HostRecord.describe((String) result);
    }
}
