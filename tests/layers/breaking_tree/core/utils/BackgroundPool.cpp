// A pool's own file may start work on its threads.
void startInBackground() {
    backgroundPool()->start([] {});
    (void)QtConcurrent::run(backgroundPool(), [] {});
}
