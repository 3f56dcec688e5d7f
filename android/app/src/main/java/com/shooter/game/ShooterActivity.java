package com.shooter.game;

import android.os.Build;
import android.os.Bundle;
import android.view.DisplayCutout;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowManager;

import org.libsdl.app.SDLActivity;

// SDL's activity, plus what SDL 2 does not report: the safe area. Each time the
// window's insets change (first layout, turning between the two landscapes)
// the display cutout's safe insets go to the game (app/display.cpp), which keeps
// its controls inside them.
public class ShooterActivity extends SDLActivity {
    // Left, right, top, bottom, in the window's pixels (the same pixels as the GL surface).
    private static native void nativeSetSafeInsets(int left, int right, int top, int bottom);

    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
            // Draw under the cutout; the HUD's anchors stay clear of it.
            WindowManager.LayoutParams params = getWindow().getAttributes();
            params.layoutInDisplayCutoutMode = WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(params);
        }
        View content = getWindow().getDecorView();
        content.setOnApplyWindowInsetsListener((view, insets) -> {
            reportSafeInsets(insets);
            return view.onApplyWindowInsets(insets);
        });
    }

    private void reportSafeInsets(WindowInsets insets) {
        // Without its libraries SDL's activity only shows why: libmain.so is not there to tell.
        if (Build.VERSION.SDK_INT < Build.VERSION_CODES.P || mBrokenLibraries) return;
        DisplayCutout cutout = insets.getDisplayCutout();
        int left = 0, right = 0, top = 0, bottom = 0;
        if (cutout != null) {
            left = cutout.getSafeInsetLeft();
            right = cutout.getSafeInsetRight();
            top = cutout.getSafeInsetTop();
            bottom = cutout.getSafeInsetBottom();
        }
        nativeSetSafeInsets(left, right, top, bottom);
    }
}
