package com.framework.common;

import java.util.HashMap;

public class GlobalDefine {
    public static native HashMap<String, String> nativeGetConfig();
}
