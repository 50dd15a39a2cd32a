package android.content.res;

/** Stands in for the Android asset manager: only passed through to the asset listing. */
public class AssetManager {
    @Override
    public String toString() { return "AssetManager"; }
}
