"""Skin tones and face styles of every character."""

SKIN = {
    "peach": dict(base="#f8d9c4", shade="#e9b59a", line="#b9775d", blush="#f28a8a"),
    "tan": dict(base="#e2b08a", shade="#c98e6a", line="#8f5a3e", blush="#e07a6a"),
    "deep": dict(base="#94603f", shade="#774629", line="#4a2a18", blush="#c4584e"),
    "fair": dict(base="#f4d6c2", shade="#dfb29a", line="#a8705a", blush="#ee9a90"),
}


def face_style(skin, jaw, iris, iris_light, iris_dark, lash="#2e1c18", brow="#5a3a2a", female=True, **extra):
    st = dict(
        skin=SKIN[skin], jaw=jaw, iris=iris, iris_light=iris_light, iris_dark=iris_dark,
        lash=lash, brow=brow,
        eye_w=74 if female else 66, eye_h=46 if female else 38, tilt=4, iris_r=25 if female else 21,
        lash_w=6 if female else 4, flick=female, brow_t=9 if female else 12, brow_y=0,
        lip="#e07784" if female else None, mouth_w=18 if female else 20,
    )
    st.update(extra)
    return st


# The player's three faces (all on the same skin as the player's body).
PLAYER_FACES = {
    "face_1": face_style("peach", "round", "#8a5a32", "#d9a66a", "#4a2c16", brow="#6a4230"),
    "face_2": face_style("peach", "heart", "#3f8a5a", "#9fd9a0", "#1f4a30", brow="#7a4a30", freckles=True, brow_t=10),
    "face_3": face_style("peach", "oval", "#4a5fb8", "#9fb6ff", "#23306a", brow="#4a3028", eye_w=76, eye_h=42, tilt=9,
                         lip="#c2506a", lash_w=7),
}

NPC_FACES = {
    "char_1": face_style("tan", "square", "#5a3a22", "#a87a4a", "#2a180c", brow="#2a1a14", female=False,
                         lash="#24140e", nose="M 406 366 C 414 384 412 394 398 400"),
    "char_2": face_style("deep", "round", "#4a2c1a", "#9a6a42", "#1e0f08", brow="#1e120c", lash="#140a06",
                         lip="#7a2e3e", blush_k=0.8),
    "char_3": face_style("fair", "long", "#5a7488", "#a8c4d8", "#2a3a48", brow="#8a8a90", female=False,
                         lash="#3a2a24", smile_lines=True, brow_t=13, nose="M 406 362 C 416 384 414 396 398 402"),
}
