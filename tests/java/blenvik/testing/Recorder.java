package blenvik.testing;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the Java test doubles of the Android side were asked, and what they answer.
 *
 * Every double's method reports itself here. The call is recorded with the double's class path,
 * method name and JNI descriptor (taken from the running frame, so it is the signature the
 * native caller resolved) and its arguments as text. Answers are scripted by
 * "class/path.method", optionally narrowed to one first argument as "class/path.method|arg".
 */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Object> answers = new HashMap<>();

    private Recorder() {}

    public static synchronized void reset() {
        calls.clear();
        answers.clear();
    }

    public static synchronized void answerBoolean(String key, boolean value) { answers.put(key, value); }
    public static synchronized void answerInt(String key, int value) { answers.put(key, value); }
    public static synchronized void answerLong(String key, long value) { answers.put(key, value); }
    public static synchronized void answerString(String key, String value) { answers.put(key, value); }
    public static synchronized void answerStrings(String key, String[] values) {
        answers.put(key, new ArrayList<>(Arrays.asList(values)));
    }
    /** The method records the call and then throws a RuntimeException with this message. */
    public static synchronized void answerThrow(String key, String message) {
        answers.put(key, new RuntimeException(message));
    }

    public static synchronized int count() { return calls.size(); }

    /** One call as "class\tmethod\tdescriptor\targ\targ...". */
    public static synchronized String call(int index) { return calls.get(index); }

    /** Hands a string back unchanged, for round trips through the native string conversion. */
    public static String echo(String text) { return text; }

    public static void voidCall(Object... args) { record(args); }

    public static boolean boolCall(Object... args) {
        Object answer = record(args);
        return answer instanceof Boolean ? (Boolean) answer : false;
    }

    public static int intCall(Object... args) {
        Object answer = record(args);
        return answer instanceof Integer ? (Integer) answer : 0;
    }

    public static long longCall(Object... args) {
        Object answer = record(args);
        return answer instanceof Long ? (Long) answer : 0L;
    }

    /** Unscripted string methods answer null, as a Java method may. */
    public static String stringCall(Object... args) {
        Object answer = record(args);
        return answer instanceof String ? (String) answer : null;
    }

    @SuppressWarnings("unchecked")
    public static List<String> listCall(Object... args) {
        Object answer = record(args);
        return answer instanceof List ? (List<String>) answer : null;
    }

    private static Object record(Object[] args) {
        // Frames: record, the typed helper, then the double's method.
        StackWalker.StackFrame frame = StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE)
                .walk(frames -> frames.skip(2).findFirst().orElseThrow());
        String key = frame.getDeclaringClass().getName().replace('.', '/') + "." + frame.getMethodName();
        StringBuilder line = new StringBuilder(key.replace(".", "\t")).append('\t').append(frame.getDescriptor());
        for (Object arg : args) line.append('\t').append(String.valueOf(arg));
        Object answer;
        synchronized (Recorder.class) {
            calls.add(line.toString());
            answer = args.length > 0 && answers.containsKey(key + "|" + args[0])
                    ? answers.get(key + "|" + args[0]) : answers.get(key);
        }
        if (answer instanceof RuntimeException) throw (RuntimeException) answer;
        return answer;
    }
}
