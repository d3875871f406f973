/*
 * Loads models by name, poses them for the looks that show them and puts attached objects on their
 * nodes. One library for the process keeps the outcome of each file read, while an engine's Models
 * keeps a pose per look. In a frame, attachments that turn nodes are grouped by look first,
 * because posing needs them; the others are placed afterwards from the finished node matrices.
 * With pose_every_model set, all enabled looks that name a model are posed, otherwise only those
 * that placed attachments hang from. The frame counter must go up before either, as it is what
 * keeps a look from being posed twice.
 */
#include "engine/model/models.h"

#include <algorithm>
#include <cmath>

#include "engine/model/gltf_reader.h"
#include "platform/engine/animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/look.h"
#include "platform/engine/scene.h"

namespace eng {

namespace {

// Holds a name to one file directly in the model folder: "hero" passes, while "a/b", ".." and the
// empty name do not.
bool plain_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.front() != '.';
}

std::string model_path(const std::string& folder, const std::string& name) { return folder + "/" + name + ".glb"; }

// The look with a model that an attachment belongs to: on the nearest ancestor that has one.
const Look* model_look_above(const Attachment& at) {
    // Starts at the parent, so a look on the attachment's own object is not taken for its holder.
    // Disabled looks count here; callers deal with that.
    for (const Object* holder = at.object().parent(); holder; holder = holder->parent())
        for (const Look* l : holder->get_components<Look>())
            if (!l->model.empty()) return l;
    return nullptr;
}

// The animator that poses a look: on its object or the nearest ancestor.
const Animator* driver_of(const Object& o) {
    // An animator without a controller is passed over and the search goes on upwards.
    for (const Object* at = &o; at; at = at->parent())
        if (const Animator* a = at->get_component<Animator>(); a && a->controller) return a;
    return nullptr;
}

}  // namespace

ModelLibrary& ModelLibrary::global() {
    static ModelLibrary library;
    return library;
}

// Failures are kept like successes, so a file that could not be read is not tried again under the
// same path.
ModelLibrary::Entry ModelLibrary::load(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(path); it != entries_.end()) return it->second;
    }
    // Read outside the lock: a worker reading ahead must not hold up the main thread's look-ups.
    Entry e;
    e.model = read_glb_file(path, e.error);
    std::lock_guard lock(mutex_);
    // Two threads can both miss and read the same file. emplace leaves an existing entry alone, so
    // both return the one stored first and the model stays shared.
    return entries_.emplace(path, std::move(e)).first->second;
}

void ModelLibrary::add_folder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folders_.insert(folder);
}

std::vector<std::string> ModelLibrary::folders() const {
    std::lock_guard lock(mutex_);
    return {folders_.begin(), folders_.end()};
}

Models::Models(Engine& engine, std::string folder) : engine_(engine), folder_(std::move(folder)) {}

// Null tells the caller to do without a model. reported_ holds the names already warned about, so
// a bad name is logged once and not every frame.
std::shared_ptr<const Model> Models::get(const std::string& name) {
    if (!plain_name(name)) {
        if (reported_.insert(name).second)
            engine_.log().warn("Model", "", "\"" + name + "\" is not a plain model name; its look draws its shape");
        return nullptr;
    }
    auto entry = ModelLibrary::global().load(model_path(folder_, name));
    if (!entry.model && reported_.insert(name).second)
        engine_.log().warn("Model", "", entry.error + "; its looks draw their shapes");
    return entry.model;
}

// Null before the look's first pose and also when its model could not be loaded, so callers need
// one test only.
const LookPose* Models::pose(const Look& look) const {
    auto it = poses_.find(&look);
    return it == poses_.end() || !it->second.pose.model ? nullptr : &it->second.pose;
}

void Models::pose_look(const Look& look, Posed& posed) {
    if (posed.frame == frame_ && frame_ != 0) return;  // already this frame (a holder of two attachments)
    posed.frame = frame_;
    LookPose& pose = posed.pose;
    // A new name drops everything kept for the old model, including its last samples and the
    // animator it was sized for. The assignment happens in place, so the reference pose stays
    // valid. The name is stored even if loading fails, which prevents another attempt each frame.
    if (posed.name != look.model) {
        posed = Posed{};
        posed.frame = frame_;
        posed.name = look.model;
        pose.model = get(look.model);
    }
    if (!pose.model) return;
    const Model& m = *pose.model;
    // A model without clips keeps its rest pose, unless the game turns one of its nodes.
    const auto turning = turning_.empty() ? turning_.end() : turning_.find(&look);
    if (!pose.animated && turning == turning_.end()) return;
    ClipSample samples[max_samples];
    int count = 0;
    if (const Animator* a = driver_of(look.object())) {
        // Done again only when the animator, its controller or the model has changed. The callback
        // holds its own share of the model, and a clip the model lacks counts as 0 seconds long.
        if (pose.sized_for != a || pose.sized_data != a->controller.get()) {
            // The model's clips set how long the animator's states last.
            auto model = pose.model;
            const_cast<Animator*>(a)->set_clip_lengths([model](std::string_view clip) {
                const ModelClip* c = model->find_clip(clip);
                return c ? c->duration : 0.0f;
            });
            pose.sized_for = a;
            pose.sized_data = a->controller.get();
        }
        Animator::ClipPlay plays[max_samples];
        const int n = a->clip_plays(plays, max_samples);
        // Clips the model lacks are skipped, so count can end below n. The animator gives time as
        // a fraction: 0.25 of a 2 s clip is sampled at 0.5 s.
        for (int i = 0; i < n; ++i)
            if (const ModelClip* c = m.find_clip(*plays[i].clip))
                samples[count++] = {c, plays[i].normalized_time * c->duration, plays[i].weight, plays[i].loop};
    }
    // Sources are tried in order, each only if the one before gave no clip that this model has:
    // the animator, the legacy Animation, then "Idle".
    if (count == 0)
        if (const Animation* legacy = look.object().get_component<Animation>(); legacy && legacy->playing_clip())
            if (const ModelClip* c = m.find_clip(legacy->playing_clip()->name))
                samples[count++] = {c, legacy->time(), 1, legacy->playing_clip()->loop};
    // Nothing drives a clip the model has (no animator, or a legacy flight of keys): its own idle loop.
    if (count == 0)
        if (const ModelClip* idle = m.find_clip("Idle"))
            samples[count++] = {idle, static_cast<float>(engine_.clock().time), 1, true};
    thread_local std::vector<NodeTurn> turns;
    turns.clear();
    if (turning != turning_.end())
        for (Attachment* at : turning->second) {
            const int node = m.find_node(at->node);
            if (node < 0) {
                at->warn_once("the model " + m.file + " has no node \"" + at->node + "\" to turn");
                continue;
            }
            // How far the object has turned since the first frame, in the model's object's axes.
            const Quat now = look.object().rotation().inverse() * at->object().rotation();
            // The first reading becomes the zero point, so an object that starts out rotated does
            // not twist the node. Started at 30 degrees and now at 50 about the same axis, it
            // turns the node by 20.
            if (!at->start_) at->start_ = now;
            turns.push_back({node, now * at->start_->inverse()});
        }
    // Turned nodes are posed afresh every frame, and once more when they stop turning.
    const bool moved = !turns.empty() || posed.turned || count != posed.last_count ||
                       !std::equal(samples, samples + count, posed.last, [](const ClipSample& a, const ClipSample& b) {
                           return a.clip == b.clip && a.seconds == b.seconds && a.weight == b.weight && a.loop == b.loop;
                       });
    if (moved) {
        pose_model(m, samples, count, pose.globals, pose.palette, turns);
        std::copy(samples, samples + count, posed.last);
        posed.last_count = count;
        posed.turned = !turns.empty();
    }
    // A model without clips has now been posed once, and later calls can leave early.
    if (m.clips.empty()) pose.animated = false;
}

void Models::pose_all() {
    ++frame_;
    // One walk for the attachments: those that turn nodes are needed before the poses, the others after.
    const std::vector<Attachment*> attachments = engine_.find_components<Attachment>();
    collect_turning(attachments);
    // Must come before the placing below, which reads the node matrices written here.
    for (const Look* look : engine_.find_components<Look>())
        if (look->enabled() && !look->model.empty()) pose_look(*look, poses_[look]);
    place_attachments(attachments, false);
}

// Rebuilt from nothing each frame, so an attachment that was disabled or moved under another look
// drops out by itself.
void Models::collect_turning(const std::vector<Attachment*>& attachments) {
    turning_.clear();
    for (Attachment* at : attachments)
        if (at->enabled() && at->turns_node)
            if (const Look* look = model_look_above(*at)) turning_[look].push_back(at);
}

void Models::place_attachments(const std::vector<Attachment*>& attachments, bool pose_holders) {
    for (Attachment* at : attachments) {
        if (!at->enabled() || at->turns_node) continue;
        const Look* holder_look = model_look_above(*at);
        // A disabled holder is not posed anew; its attachments follow the last pose it had, or get
        // the warning below if there is none.
        if (pose_holders && holder_look && holder_look->enabled()) pose_look(*holder_look, poses_[holder_look]);
        const LookPose* pose = holder_look ? this->pose(*holder_look) : nullptr;
        const Object* holder = holder_look ? &holder_look->object() : nullptr;
        if (!pose) {
            at->warn_once("no model above it to attach to");
            continue;
        }
        const int node = pose->model->find_node(at->node);
        if (node < 0) {
            at->warn_once("the model " + pose->model->file + " has no node \"" + at->node + "\"");
            continue;
        }
        const Affine& g = pose->globals[static_cast<std::size_t>(node)];
        const Vec3 offset = holder_look->model_offset;
        // The node's position is in model space. The look's offset is added there, before the
        // holder's transform takes the sum into the world.
        at->object().set_position(holder->transform_point(offset + g.translation()));
        at->object().set_rotation(holder->rotation() * g.rotation());
    }
}

void Models::frame(float) {
    if (pose_every_model) return pose_all();
    ++frame_;
    const std::vector<Attachment*> attachments = engine_.find_components<Attachment>();
    collect_turning(attachments);
    place_attachments(attachments, true);
}

// Poses are keyed by address, so the entry must go with the look, or a later look at the same
// address would inherit its pose.
void Models::component_destroyed(Component& c) {
    if (auto* look = dynamic_cast<Look*>(&c)) poses_.erase(look);
}

Models* models(const Engine& engine) { return engine.system<Models>(); }

// The folder is registered even if the engine already has its Models; that system then stays and
// keeps its first folder.
void install_models(Engine& engine, const std::string& assets_dir) {
    const std::string folder = assets_dir + "/models";
    ModelLibrary::global().add_folder(folder);
    if (models(engine)) return;
    engine.add_system(std::make_unique<Models>(engine, folder));
}

void read_models_ahead(const std::vector<const Object*>& objects) {
    std::set<std::string> names;
    for (const Object* o : objects)
        for (const Look* l : o->get_components<Look>())
            if (plain_name(l->model)) names.insert(l->model);
    // The objects do not say which engine's folder applies, so each name is tried in all of them.
    // A miss is stored as a failed entry without a warning.
    for (const auto& folder : ModelLibrary::global().folders())
        for (const auto& name : names) ModelLibrary::global().load(model_path(folder, name));
}

}  // namespace eng
