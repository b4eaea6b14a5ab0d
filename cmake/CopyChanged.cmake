# cmake -DSOURCE=dir -DDEST=dir -P CopyChanged.cmake: copies SOURCE's files into DEST, keeping
# the folder structure; files already there with the same time stamp are skipped. Art sources
# stay behind (the game uses the pictures made from them).
file(COPY ${SOURCE}/ DESTINATION ${DEST} PATTERN "art-sources" EXCLUDE)
