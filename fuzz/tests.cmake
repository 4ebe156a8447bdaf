# Bounded fuzz runs, registered in the main tree: corv_fuzz_test(<name> <room> <runs>)
corv_fuzz_test(studio_message session 20000)
corv_fuzz_test(peer_picture session 20000)
corv_fuzz_test(player_feed media 300000)
